<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="en_US">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opzioni di correzione automatica del colore</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmi</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Migliora contrasto monocromatico</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Migliora contrasto per canale</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Colori di destinazione e ritaglio</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Ritaglio ombre</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Ritaglio luci</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Salva come predefinito</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Colorazione</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Modalità spline</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Modalità matita</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussa</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rossi</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gialli</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdi</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magenta</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Livelli di input</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Livelli di output</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>Posterizza</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Campione</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Semplice</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Luminosità/Contrasto</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Tonalità/Saturazione</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Bilanciamento colore</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizza</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Bianco e nero</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>Regolazioni</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transizione</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Common</comment>
        <translation>Dimensione, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La larghezza massima di una linea tracciata con il pennello (in pixel).</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensità, %</translation>
    </message>
    <message>
        <source>All_HINT_Strength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forza d&apos;azione dello strumento. A valori alti il gesso traccia linee più spesse dai bordi più netti e la gomma artistica toglie più colore a ogni passata.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Dati del livello non validi</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Predefiniti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Premete il pulsante (o usate la scorciatoia Alt+D) per riportare lo strumento alle impostazioni predefinite.</translation>
    </message>
    <message>
        <source>Spot mode</source>
        <comment>Common</comment>
        <translation>Modalità punti</translation>
    </message>
    <message>
        <source>Mode</source>
        <comment>SpongeTool</comment>
        <translation>Modalità</translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Metodo di fusione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Definisce come i tratti del pennello si fondono con lo sfondo. Il programma offre 16 metodi di fusione.</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Runbutton</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esegui&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul pulsante per elaborare il clone: i bordi del frammento e la sua gamma di colori si adattano al nuovo sfondo.</translation>
    </message>
    <message>
        <source>Restore data not defined or not valid.</source>
        <translation>Nessun dato da ripristinare.</translation>
    </message>
    <message>
        <source>Restore data have different color mode.</source>
        <translation>I dati hanno metodi colore diversi.</translation>
    </message>
    <message>
        <source>Restore data have different bit depth.</source>
        <translation>I dati hanno profondità di bit diverse.</translation>
    </message>
    <message>
        <source>Need select the all color channels</source>
        <translation>Selezionate tutti i canali colore</translation>
    </message>
    <message>
        <source>Sample Size, pixels</source>
        <translation>Dimensione campione, px</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_SampleSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione campione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il numero di pixel attorno alla punta del contagocce la cui media dà il colore scelto. Al valore minimo l&apos;area si riduce a un solo pixel. Un valore più alto è utile per foto con molto rumore di colore.</translation>
    </message>
    <message>
        <source>Show Sampling Ring</source>
        <translation>Mostra anello colore</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anello colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se l&apos;opzione è attiva, il cursore del contagocce appare come un anello colore a 5 settori che fornisce più informazioni sui colori dell&apos;area. &lt;br&gt;Aiuta a scegliere i colori con più precisione. Potete scegliere il colore sull&apos;anello tenendo premuto il tasto &lt;b&gt;Ctrl&lt;/b&gt;. </translation>
    </message>
    <message>
        <source>Can&apos;t move empty selection</source>
        <translation>Impossibile spostare una selezione vuota</translation>
    </message>
    <message>
        <source>Can&apos;t move locked selection</source>
        <translation>Impossibile spostare una selezione bloccata</translation>
    </message>
    <message>
        <source>There are no corresponding colour channels</source>
        <translation>Nessun canale colore corrispondente</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>Il canale alfa di questo livello è bloccato.</translation>
    </message>
    <message>
        <source>Auto Select</source>
        <comment>MoveTool</comment>
        <translation>Selezione automatica</translation>
    </message>
    <message>
        <source>Group</source>
        <comment>MoveTool</comment>
        <translation>Gruppo</translation>
    </message>
    <message>
        <source>Layer</source>
        <comment>MoveTool</comment>
        <translation>Livello</translation>
    </message>
    <message>
        <source>Show Bounds</source>
        <comment>MoveTool</comment>
        <translation>Mostra limiti</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Blur</comment>
        <translation>Raggio, pixel</translation>
    </message>
    <message>
        <source>Blur_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raggio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distanza attorno a ogni pixel entro cui lo strumento ammorbidisce l&apos;immagine (in pixel).</translation>
    </message>
    <message>
        <source>Amount, %</source>
        <comment>Sharpen</comment>
        <translation>Fattore, %</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Amount</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fattore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto vengono accentuati i dettagli.</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Sharpen</comment>
        <translation>Raggio, pixel</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raggio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distanza attorno a ogni pixel entro cui lo strumento cerca i dettagli da accentuare (in pixel).</translation>
    </message>
    <message>
        <source>This tool support full RGB,CMYK or Lab channel set only</source>
        <translation>Lo strumento supporta solo un set completo di canali RGB, CMYK o Lab</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Mode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modalità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se lo strumento satura o desatura i colori.</translation>
    </message>
    <message>
        <source>Range</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Common</comment>
        <translation>Durezza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Durezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sfocatura dei bordi dello strumento. Più il valore è alto, più il bordo del pennello è netto.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>SmudgeTool</comment>
        <translation>Intensità, %</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intensità con cui il colore viene sfumato nel tratto. Più il valore è alto, più il colore viene spalmato.</translation>
    </message>
    <message>
        <source>Use Color</source>
        <comment>SmudgeTool</comment>
        <translation>Usa colore</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_UseColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usa colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intensità del colore di primo piano all&apos;inizio di ogni tratto. Più il valore è alto, più il colore è vivo all&apos;inizio del tratto. A zero il tratto viene applicato normalmente (senza il colore di primo piano).</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfumatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro sfuma i bordi della selezione.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anti-alias&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La casella smussa i bordi seghettati della selezione. Attivate l&apos;opzione &lt;i&gt;prima&lt;/i&gt; di creare una selezione!</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dal centro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La casella crea la selezione (rettangolo o ellisse) usando come centro il punto iniziale sotto il cursore. Altrimenti la selezione parte da un angolo.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stile&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Potete indicare la dimensione della selezione (per &lt;b&gt;Dimensione fissa&lt;/b&gt; e &lt;b&gt;Proporzioni fisse&lt;/b&gt;).</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Larghezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Inserite la larghezza della selezione.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Altezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Inserite l&apos;altezza della selezione.</translation>
    </message>
    <message>
        <source>Selection data locked</source>
        <translation>I dati della selezione sono bloccati</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Il livello (o il gruppo) è invisibile! Per modificare questo livello, rendilo visibile.</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Il livello è bloccato! Per modificare il livello, sbloccalo.</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Seleziona un livello raster!</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>I colori del livello sono bloccati</translation>
    </message>
    <message>
        <source>Color channel disabled in &apos;Blending Options&apos;</source>
        <translation>Canale colore disattivato in «Opzioni di fusione»</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>La maschera del livello è bloccata</translation>
    </message>
    <message>
        <source>This tool can&apos;t edit a selection</source>
        <translation>Lo strumento non può modificare una selezione</translation>
    </message>
    <message>
        <source>Can&apos;t changing empty selection</source>
        <translation>Impossibile modificare una selezione vuota</translation>
    </message>
    <message>
        <source>Can&apos;t changing locked selection</source>
        <translation>Impossibile modificare una selezione bloccata</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Nessun livello selezionato</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>È selezionato più di un livello</translation>
    </message>
    <message>
        <source>Artistic tools can&apos;t work on mask</source>
        <translation>Gli strumenti artistici non funzionano su una maschera</translation>
    </message>
    <message>
        <source>Layer data has non-artistic type</source>
        <translation>Seleziona un livello artistico per usare gli strumenti artistici!</translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;opacità dei tratti della matita rispetto al colore di sfondo. Più il valore è basso, più i tratti sono pallidi.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>ColorBrush</comment>
        <translation>Dimensione, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La larghezza massima di una linea tracciata con il pennello.</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>ColorBrush</comment>
        <translation>Durezza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Durezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sfocatura dei bordi dello strumento. Più il valore è alto, più il bordo del pennello è netto.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>ColorBrush</comment>
        <translation>Spaziatura, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Spaziatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distanza tra gli elementi di una linea tracciata. Aumentando questo parametro si ottiene una linea composta da una serie di cerchi.</translation>
    </message>
    <message>
        <source>ColorBrush_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;opacità dei tratti del pennello rispetto al colore di sfondo. Più il valore è basso, più i tratti sono pallidi.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Eraser</comment>
        <translation>Dimensione, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La larghezza massima della linea trasparente lasciata dalla gomma (in pixel).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Eraser</comment>
        <translation>Durezza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Durezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sfocatura dei bordi dello strumento. Più il valore è alto, più il bordo del pennello è netto.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Eraser</comment>
        <translation>Spaziatura, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Spaziatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distribuzione degli elementi che compongono la linea trasparente. Aumentando questo parametro si ottiene una linea composta da una serie di cerchi.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Più il valore è alto, più la linea lasciata dallo strumento è trasparente.</translation>
    </message>
    <message>
        <source>Strength Fade, steps</source>
        <comment>Common</comment>
        <translation>Dissolvenza pressione</translation>
    </message>
    <message>
        <source>All_HINT_FadeStrength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dissolvenza intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il numero di passi in cui l&apos;intensità del tratto svanisce; 0 significa nessuna dissolvenza.</translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La permeabilità dei tratti rispetto al colore di sfondo. Il parametro imposta l&apos;opacità del colore applicato: a valori bassi il colore delle gocce è più chiaro e si mescola di più con lo sfondo.</translation>
    </message>
    <message>
        <source>Drop Density</source>
        <comment>SprayTool</comment>
        <translation>Densità gocce</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densità gocce&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La quantità di punti in un tratto. A valori alti lo spruzzo è più fitto. </translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>SprayTool</comment>
        <translation>Dimensione gocce</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione gocce&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il diametro delle singole gocce. Le gocce grandi si uniscono in una linea irregolare dai bordi ruvidi. </translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>SprayTool</comment>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intensità del colore delle gocce in un tratto. Man mano che le gocce vengono spruzzate interagiscono di più tra loro. Più il valore è basso, più il colore è pallido.</translation>
    </message>
    <message>
        <source>Color Sampling</source>
        <comment>Eraser</comment>
        <translation>Campionamento colore</translation>
    </message>
    <message>
        <source>Eraser_HINT_Sampling</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Campionamento colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Con la casella disattivata lo strumento cancella i pixel di tutti i colori. Attivatela per cancellare solo certi colori di sfondo: al clic la gomma campiona il colore e lo usa.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <comment>Eraser</comment>
        <translation>Tolleranza</translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolleranza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Regola (riduce o amplia) l&apos;area da cancellare. A valori bassi lo strumento cancella i colori simili al pixel su cui fate clic. Più il valore è alto, più ampia è la gamma di colori cancellati.</translation>
    </message>
    <message>
        <source>Opacity, %</source>
        <comment>Common</comment>
        <translation>Opacità, %</translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;opacità dei tratti rispetto al colore dello sfondo. Il parametro imposta l&apos;opacità del colore con cui si traccia la linea: a valori bassi la linea è più pallida e si fonde di più con lo sfondo.</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Riempimento, %</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Riempimento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La densità del colore in un singolo tratto. Sovrapponendo i tratti il colore diventa più denso. A valori bassi il colore dei tratti è più debole. Al 100% il pennello traccia con la piena densità del colore scelto.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Common</comment>
        <translation>Spaziatura, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Spaziatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distribuzione degli elementi che compongono la linea tracciata. Aumentando questo parametro si ottiene una linea composta da una serie di cerchi.</translation>
    </message>
    <message>
        <source>Aspect, %</source>
        <comment>Common</comment>
        <translation>Aspetto, %</translation>
    </message>
    <message>
        <source>All_HINT_Aspect</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aspetto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La compressione della punta. A 1 lo strumento è schiacciato in una linea, a 100 è un cerchio e a valori intermedi un&apos;ellisse.</translation>
    </message>
    <message>
        <source>Angle, degree</source>
        <comment>Common</comment>
        <translation>Angolo, °</translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Angolo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;angolo di rotazione del pennello (in gradi, 0-180).</translation>
    </message>
    <message>
        <source>Is Ellipse</source>
        <comment>Common</comment>
        <translation>Pennello tondo</translation>
    </message>
    <message>
        <source>All_HINT_Ellipse</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ellisse&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La punta del pennello è un&apos;ellisse anziché un cerchio.</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Common</comment>
        <translation>Disturbo</translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Disturbo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;opzione aggiunge disturbo a un pennello dal bordo morbido. Con una &lt;b&gt;Durezza&lt;/b&gt; bassa e una &lt;b&gt;Spaziatura&lt;/b&gt; alta si ottiene più disturbo</translation>
    </message>
    <message>
        <source>Auto Repeat</source>
        <comment>Common</comment>
        <translation>Ripetizione automatica</translation>
    </message>
    <message>
        <source>All_HINT_AutoRepeate</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ripetizione automatica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Finché il pulsante resta premuto senza muoversi, il pennello continua a dipingere nello stesso punto.</translation>
    </message>
    <message>
        <source>Opacity Fade, steps</source>
        <comment>Common</comment>
        <translation>Dissolvenza opacità</translation>
    </message>
    <message>
        <source>All_HINT_FadeOpacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dissolvenza opacità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il numero di passi in cui l&apos;opacità del tratto svanisce; 0 significa nessuna dissolvenza.</translation>
    </message>
    <message>
        <source>Fill Fade, steps</source>
        <comment>Common</comment>
        <translation>Dissolvenza riempimento</translation>
    </message>
    <message>
        <source>All_HINT_FadeFill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dissolvenza riempimento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il numero di passi in cui il riempimento del tratto svanisce; 0 significa nessuna dissolvenza.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HistoryBrush</comment>
        <translation>Dimensione, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La larghezza massima di una linea tracciata con il pennello (in pixel).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>HistoryBrush</comment>
        <translation>Durezza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Durezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sfocatura dei bordi dello strumento. Più il valore è alto, più il bordo del pennello è netto.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il grado di ritorno allo stato originale. A valori bassi il ripristino è minore e si fonde di più con l&apos;effetto; al 100% l&apos;immagine originale viene ripristinata più completamente.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>CloneStamp</comment>
        <translation>Dimensione, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il diametro della sorgente usata per la clonazione (in pixel).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>CloneStamp</comment>
        <translation>Durezza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Durezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sfocatura dei bordi del frammento. Più il valore è alto, meno il bordo del frammento si fonde con lo sfondo.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;opacità del frammento rispetto allo sfondo. Più il valore è basso, più il frammento è pallido.</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>CloneStamp</comment>
        <translation>Allineato</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Allineato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Con la casella attiva viene creato un solo clone dalle informazioni attorno alla sorgente scelta: a ogni clic sinistro il clone viene preso dall&apos;area corrispondente. 
&lt;br&gt;Con la casella disattivata, a ogni rilascio del pulsante il cursore torna alla stessa area di origine.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HealingBrush</comment>
        <translation>Dimensione, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HealingBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il diametro della sorgente usata per la clonazione (in pixel).</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>HealingBrush</comment>
        <translation>Allineato</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Allineato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Con la casella attiva viene creato un solo clone dalle informazioni attorno alla sorgente scelta: a ogni clic sinistro il clone viene preso dall&apos;area corrispondente. 
&lt;br&gt;Con la casella disattivata, a ogni rilascio del pulsante il cursore torna alla stessa area di origine.</translation>
    </message>
    <message>
        <source>Horizontal Flip</source>
        <comment>CloneStamp</comment>
        <translation>Rifletti orizzontale</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipHor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rifletti orizzontale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Attivando la casella il clone viene specchiato rispetto all&apos;asse verticale, scambiando i lati sinistro e destro.</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <comment>CloneStamp</comment>
        <translation>Rifletti verticale</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipVert</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rifletti verticale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Attivando la casella il clone viene capovolto dall&apos;alto in basso.</translation>
    </message>
    <message>
        <source>Scaling, %</source>
        <comment>CloneStamp</comment>
        <translation>Scala, %</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Scaling</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scala&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La dimensione del clone rispetto al frammento originale.</translation>
    </message>
    <message>
        <source>Artistic Cloning</source>
        <comment>HealingBrush</comment>
        <translation>Clonazione artistica</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Artistic</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Clonazione artistica (modalità CA)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La casella disattiva temporaneamente l&apos;adattamento del clone allo sfondo. Utile quando si clona da un&apos;immagine grande o si compone un clone da più parti di un&apos;immagine. Per togliere una parte del clone premete &lt;b&gt;Ctrl&lt;/b&gt; su Windows, &lt;b&gt;Cmd&lt;/b&gt; su Macintosh. 
Il clone viene elaborato automaticamente quando la casella viene disattivata.</translation>
    </message>
    <message>
        <source>Select an image source: hold down the Alt-key and then click on the area.</source>
        <translation>Scegliete una sorgente: tenete premuto il tasto Alt e fate clic sull&apos;area.</translation>
    </message>
    <message>
        <source>Source data has been moved, deleted or resized
(needs mark the reference point again).</source>
        <translation>I dati di origine sono stati modificati o eliminati. Scegliete un nuovo punto di riferimento!</translation>
    </message>
    <message>
        <source>Source and current data have different color mode.</source>
        <translation>Metodi colore diversi.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nuova</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Interseca</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nuova&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Creando una nuova selezione, quella precedente scompare.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aggiungi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selezione si amplia con i nuovi frammenti.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sottrai&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questa modalità toglie una parte della selezione.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Interseca&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questa modalità mantiene solo l&apos;area comune delle selezioni.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Midtones</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Mezzitoni</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Range:</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Intervallo:</translation>
    </message>
    <message>
        <source>Saturate</source>
        <comment>SpongeTool</comment>
        <translation>Satura</translation>
    </message>
    <message>
        <source>Desaturate</source>
        <comment>SpongeTool</comment>
        <translation>Desatura</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>SpongeTool</comment>
        <translation>Modalità:</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto il pennello schiarisce l&apos;immagine con un solo tratto.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto il pennello scurisce l&apos;immagine con un solo tratto.</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto il pennello modifica la saturazione con un solo tratto.</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intervallo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I toni schiariti dal pennello: ombre, mezzitoni o luci.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intervallo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I toni scuriti dal pennello: ombre, mezzitoni o luci.</translation>
    </message>
    <message>
        <source>To change its transparency, duplicate the layer: the copy can be unlocked.</source>
        <translation>Per modificarne la trasparenza, duplica il livello: la copia può essere sbloccata.</translation>
    </message>
    <message>
        <source>There are no suitable layers for moving</source>
        <translation>Nessun livello adatto da spostare</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Anti-alias</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Dal centro</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Stile</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporzioni fisse</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Dimensione fissa</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty selection</source>
        <translation>Impossibile trasformare una selezione vuota.</translation>
    </message>
    <message>
        <source>Can&apos;t transform locked selection</source>
        <translation>Impossibile trasformare una selezione bloccata. Sbloccala.</translation>
    </message>
    <message>
        <source>Invalid transform image mode</source>
        <translation>L&apos;intera immagine può essere solo ruotata o capovolta.</translation>
    </message>
    <message>
        <source>Layer move locked</source>
        <translation>Lo spostamento del livello è bloccato! Per trasformarlo, sbloccalo.</translation>
    </message>
    <message>
        <source>Group contains locked layer</source>
        <translation>Il gruppo contiene un livello bloccato.</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty layer</source>
        <translation>Impossibile trasformare un livello vuoto.</translation>
    </message>
    <message>
        <source>Layer mask move locked</source>
        <translation>La maschera di livello non può essere spostata: il livello non ha una maschera o il suo spostamento è bloccato.</translation>
    </message>
    <message>
        <source>There are no suitable layers for transform</source>
        <translation>Nessuno dei livelli scelti può essere trasformato.</translation>
    </message>
</context>
<context>
    <name>BrushesArtistic</name>
    <message>
        <source>Drop Density</source>
        <comment>OilGun</comment>
        <translation>Densità gocce</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropDensity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densità gocce&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La densità delle gocce sull&apos;intera area di un tratto. A valori alti vengono lanciate più gocce.</translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>OilGun</comment>
        <translation>Dimensione gocce</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione gocce&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il diametro delle singole gocce. Le gocce grandi si uniscono in una linea irregolare dai bordi ruvidi.</translation>
    </message>
    <message>
        <source>Relief, %</source>
        <comment>Common</comment>
        <translation>Rilievo, %</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Riempimento, %</translation>
    </message>
    <message>
        <source>All_HINT_Relief</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rilievo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il risalto della traccia delle setole e del rilievo del colore.</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Riempimento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La densità del colore in un singolo tratto. A valori bassi il tratto stende un colore più sottile.</translation>
    </message>
    <message>
        <source>Paint Reserve, %</source>
        <comment>Common</comment>
        <translation>Riserva di colore, %</translation>
    </message>
    <message>
        <source>All_HINT_PaintReserve</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Riserva di colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La lunghezza di un tratto prima che il colore finisca. Oltre, il pennello lascia un tratto in rilievo e sbiadito.</translation>
    </message>
    <message>
        <source>Color Mixing</source>
        <comment>Common</comment>
        <translation>Miscelazione colori</translation>
    </message>
    <message>
        <source>All_HINT_ColorMixing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miscelazione colori&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se attiva, i tratti sono bagnati e si mescolano al colore bagnato che attraversano. Se disattivata, il colore si asciuga e non si mescola.</translation>
    </message>
    <message>
        <source>Pen Tilt, %</source>
        <comment>Common</comment>
        <translation>Inclinazione, %</translation>
    </message>
    <message>
        <source>All_HINT_Tilting</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Inclinazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;inclinazione della matita: un bordo della linea è più debole dell&apos;altro.</translation>
    </message>
    <message>
        <source>Granularity, %</source>
        <comment>Common</comment>
        <translation>Grana, %</translation>
    </message>
    <message>
        <source>All_HINT_Granular</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Grana&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Disturbo di grana nella linea; si vede soprattutto con un riempimento basso.</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Red</source>
        <translation>Rosso</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Giallo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Nero</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosità</translation>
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
        <translation>Alfa</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maschera</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selezione</translation>
    </message>
</context>
<context>
    <name>ChannelsComponent</name>
    <message>
        <source>Clear Alpha</source>
        <translation>Cancella alfa</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleziona</translation>
    </message>
    <message>
        <source>Inverse Selection</source>
        <translation>Inverti selezione</translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation>Rimuovi maschera</translation>
    </message>
    <message>
        <source>Apply Mask</source>
        <translation>Applica maschera</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Aggiungi maschera alla selezione</translation>
    </message>
    <message>
        <source>Exclude Mask form Selection</source>
        <translation>Sottrai maschera dalla selezione</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Interseca maschera con la selezione</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Selezione su maschera (mostra)</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Selezione su maschera (nascondi)</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Aggiungi alfa alla selezione</translation>
    </message>
    <message>
        <source>Exclude Alpha form Selection</source>
        <translation>Sottrai alfa dalla selezione</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Interseca alfa con la selezione</translation>
    </message>
    <message>
        <source>HINT_DrawDirect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scala di grigio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawDirect3Map</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trimap&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Una trimap è un&apos;immagine in scala di grigio con soli tre colori (nero: trasparente, grigio: semitrasparente, bianco: opaco).</translation>
    </message>
    <message>
        <source>HINT_DrawMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Evidenziato in rosso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawInvertedQuickMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rosso invertito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnBack</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfondo nero&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnWhite</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfondo bianco&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Draw Direct</source>
        <translation>Scala di grigio</translation>
    </message>
    <message>
        <source>Draw Direct 3 Map</source>
        <translation>Trimap</translation>
    </message>
    <message>
        <source>Draw Mask</source>
        <translation>Evidenziato in rosso</translation>
    </message>
    <message>
        <source>Draw Inverted Mask</source>
        <translation>Rosso invertito</translation>
    </message>
    <message>
        <source>Draw On Back</source>
        <translation>Sfondo nero</translation>
    </message>
    <message>
        <source>Draw On White</source>
        <translation>Sfondo bianco</translation>
    </message>
    <message>
        <source>Channel Visiblility</source>
        <translation>Visibilità canale</translation>
    </message>
    <message>
        <source>HINT_ChannelVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Visibilità canale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usate l&apos;indicatore di visibilità per nascondere o mostrare il canale.</translation>
    </message>
    <message>
        <source>Channel Draw Mode</source>
        <translation>Modalità di visualizzazione canale</translation>
    </message>
    <message>
        <source>HINT_ChannelDrawMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Visualizzazione del canale alfa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Potete regolare la modalità di visualizzazione del canale alfa nel menu a comparsa.</translation>
    </message>
    <message>
        <source>Channel Thumbnail</source>
        <translation>Miniatura canale</translation>
    </message>
    <message>
        <source>HINT_ChannelThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura canale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A sinistra del nome di un canale ci sono un indicatore di visibilità e una miniatura che mostra tutte le modifiche fatte al canale. </translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Nome canale</translation>
    </message>
    <message>
        <source>HINT_ChannelName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nome canale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il nome del canale. Fate clic per modificare solo questo canale.</translation>
    </message>
</context>
<context>
    <name>ColorComponentMenu</name>
    <message>
        <source>Grayscale</source>
        <translation>Scala di grigio</translation>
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
        <translation>Seleziona colore</translation>
    </message>
    <message>
        <source>Web Colors #</source>
        <translation>Colori web #</translation>
    </message>
    <message>
        <source>Custom colors</source>
        <translation>Colori personali</translation>
    </message>
    <message>
        <source>Add to Custom Colors</source>
        <translation>Aggiungi ai colori personali</translation>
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
        <translation>Grigio</translation>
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
        <translation>Generale</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canali</translation>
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
        <translation>Fondi se</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Questo livello</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Livello sottostante</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passante</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolvi</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Moltiplica</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Brucia colore</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Scolora</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Colore scherma</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Scherma lineare</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sovrapponi</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luce soffusa</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luce intensa</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Esclusione</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividi</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Carica immagine da file</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carica immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carica un&apos;immagine da un file.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salva l&apos;immagine finale in un file</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salva immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva l&apos;immagine finale in un file.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Stampa l&apos;immagine finale</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stampa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Stampa l&apos;immagine finale.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apre le pagine della guida del programma. Premete &lt;b&gt;F1&lt;/b&gt; per aprirle rapidamente.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Informazioni sul programma</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Informazioni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra nome, versione e produttore del programma.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Applica il risultato all&apos;immagine</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Applica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Applica il risultato all&apos;immagine dell&apos;applicazione host e chiude la finestra. Premete &lt;b&gt;Ctrl+S&lt;/b&gt; per applicare rapidamente.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferenze&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apre le preferenze del programma: lingua, stile, scala dell&apos;interfaccia, suggerimenti e scorciatoie da tastiera.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esegui&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Avvia l&apos;elaborazione.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Annulla&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Annulla l&apos;ultima modifica. Premete &lt;b&gt;Ctrl+Z&lt;/b&gt; per annullare rapidamente.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ripeti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ripete la modifica annullata. Premete &lt;b&gt;Ctrl+Y&lt;/b&gt; per ripetere rapidamente.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in batch</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elaborazione in batch&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elabora più file alla volta.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Condividi</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Condividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pubblica l&apos;immagine su un servizio web.</translation>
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
        <translation>Proporzioni</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Rifila</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sinistra</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Basso</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destra</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Colore schermatura</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Colore carattere</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacità:</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Senza vincoli</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personale</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Livello %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation> Eliminare il gruppo «%1» e il suo contenuto, o solo il gruppo?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Gruppo e contenuto</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Solo il gruppo</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Punto di controllo %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selezione %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppo %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personale</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Spazio colore non compatibile</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Il nome del predefinito «%1» è riservato</translation>
    </message>
    <message>
        <source>Crop the image?</source>
        <translation>Ritagliare l&apos;immagine?</translation>
    </message>
    <message>
        <source>Delete Cropped Area</source>
        <translation>Elimina area ritagliata</translation>
    </message>
    <message>
        <source>Hide Cropped Area</source>
        <translation>Nascondi area ritagliata</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Area di lavoro non definita</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Area di lavoro in transazione</translation>
    </message>
    <message>
        <source>Shape Transform</source>
        <translation>Trasformazione forma</translation>
    </message>
    <message>
        <source>Selection bound box doesn&apos;t contain any pixels</source>
        <translation>Il riquadro della selezione non contiene pixel</translation>
    </message>
    <message>
        <source>Text Layer is empty</source>
        <translation>Il livello di testo è vuoto</translation>
    </message>
    <message>
        <source>Convert to Free Text</source>
        <translation>Converti in testo libero</translation>
    </message>
    <message>
        <source>Convert to Paragraph Text</source>
        <translation>Converti in testo di paragrafo</translation>
    </message>
    <message>
        <source>Apply the transformation?</source>
        <translation>Applicare la trasformazione?</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuale</translation>
    </message>
    <message>
        <source>Trim Alpha</source>
        <translation>Rifila in base all&apos;alfa</translation>
    </message>
    <message>
        <source>Trim Selection</source>
        <translation>Rifila in base alla selezione</translation>
    </message>
    <message>
        <source>Top Left Color</source>
        <translation>Colore in alto a sinistra</translation>
    </message>
    <message>
        <source>Right Bottom Color</source>
        <translation>Colore in basso a destra</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Elimina il predefinito personale</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Salva il predefinito personale</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Annulla il salvataggio del predefinito personale</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taglierina&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento taglia parti dell&apos;immagine per eliminare aree indesiderate, migliorare l&apos;inquadratura o trasformare un rettangolo in quadrato e viceversa.</translation>
    </message>
    <message>
        <source>HINT_TextTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Testo &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il testo si aggiunge come blocco in un riquadro o come riga digitata liberamente.</translation>
    </message>
    <message>
        <source>HINT_Transform</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trasforma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ridimensiona, ruota, inclina o sposta il livello attivo o la selezione. Trascinate le maniglie o inserite i valori nella barra superiore; premete &lt;b&gt;Invio&lt;/b&gt; per applicare o &lt;b&gt;Esc&lt;/b&gt; per annullare.</translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aerografo artistico (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Spruzza il colore non in una linea continua ma in gocce in rilievo sparse lungo il tratto.</translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomma artistica (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cancella sul livello artistico selezionato: cambia la trasparenza dei pixel e toglie il rilievo del colore.</translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gesso (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traccia linee morbide e materiche dai bordi porosi.</translation>
    </message>
    <message>
        <source>HINT_ArtBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello a olio (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipinge tratti in rilievo. Le setole portano il proprio colore, si asciugano lungo il tratto e raccolgono il colore bagnato che attraversano.</translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rullo (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lascia tratti piatti e porosi la cui densità varia lungo la linea.</translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennarello (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traccia linee lisce e traslucide con colore che scorre di continuo.</translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matita artistica (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traccia linee dai contorni netti e stende l&apos;inchiostro senza rilievo.</translation>
    </message>
    <message>
        <source>HINT_Eyedropper</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contagocce&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il contagocce preleva un colore dall&apos;immagine, che diventa il colore principale della tavolozza &lt;b&gt;Colore&lt;/b&gt;. Muovendo il contagocce con il tasto &lt;b&gt;Maiusc&lt;/b&gt; premuto si preleva la media di tutti i pixel sul percorso del cursore. Premete &lt;b&gt;I&lt;/b&gt; per accedervi rapidamente. </translation>
    </message>
    <message>
        <source>HINT_BlurTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfoca&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento ammorbidisce l&apos;immagine dove dipingete. Per accedervi rapidamente e passare tra &lt;b&gt;Sfoca&lt;/b&gt;, &lt;b&gt;Nitidezza&lt;/b&gt; e &lt;b&gt;Sfumino&lt;/b&gt; premete &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SharpenTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nitidezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento rende più nitidi i dettagli dell&apos;immagine dove dipingete. Per accedervi rapidamente e passare tra &lt;b&gt;Sfoca&lt;/b&gt;, &lt;b&gt;Nitidezza&lt;/b&gt; e &lt;b&gt;Sfumino&lt;/b&gt; premete &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_DodgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scherma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento schiarisce l&apos;immagine dove dipingete. Per accedervi rapidamente e passare tra &lt;b&gt;Scherma&lt;/b&gt;, &lt;b&gt;Brucia&lt;/b&gt; e &lt;b&gt;Spugna&lt;/b&gt; premete &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_BurnTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brucia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento scurisce l&apos;immagine dove dipingete. Per accedervi rapidamente e passare tra &lt;b&gt;Scherma&lt;/b&gt;, &lt;b&gt;Brucia&lt;/b&gt; e &lt;b&gt;Spugna&lt;/b&gt; premete &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SpongeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Spugna&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento aumenta o riduce la saturazione del colore dove dipingete. Per accedervi rapidamente e passare tra &lt;b&gt;Scherma&lt;/b&gt;, &lt;b&gt;Brucia&lt;/b&gt; e &lt;b&gt;Spugna&lt;/b&gt; premete &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SmudgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfumino&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento mescola i colori spostando i pixel, come un dito passato sul colore fresco. Per accedervi rapidamente e passare tra &lt;b&gt;Sfoca&lt;/b&gt;, &lt;b&gt;Nitidezza&lt;/b&gt; e &lt;b&gt;Sfumino&lt;/b&gt; premete &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_ColorPencil</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matita &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento traccia linee a mano libera dai bordi netti. Premete &lt;b&gt;P&lt;/b&gt; per accedervi rapidamente. </translation>
    </message>
    <message>
        <source>HINT_ColorBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pennello traccia linee a mano libera dai bordi morbidi. Premete &lt;b&gt;B&lt;/b&gt; per accedervi rapidamente. </translation>
    </message>
    <message>
        <source>HINT_Eraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La gomma modifica la trasparenza dell&apos;immagine. Al salvataggio non scegliete formati senza trasparenza (per esempio JPEG): le aree trasparenti diventerebbero bianche. Premete &lt;b&gt;E&lt;/b&gt; per accedere rapidamente allo strumento e passare da &lt;b&gt;Gomma&lt;/b&gt; a &lt;b&gt;Pennello storia&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SprayTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt; Aerografo &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento imita la vernice spruzzata su un&apos;immagine. Non stende il colore in uno strato continuo ma in goccioline sparse lungo il tratto. Premete &lt;b&gt;A&lt;/b&gt; per accedervi rapidamente. </translation>
    </message>
    <message>
        <source>HINT_MoveTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strumento Sposta&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento sposta i livelli attivi, i pixel selezionati e le guide. Premete &lt;b&gt;M&lt;/b&gt; per accedervi rapidamente.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strumento Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trascinate l&apos;immagine per vederne altre parti. Fate doppio clic sul pulsante dello strumento per adattare l&apos;immagine alla finestra. Premete &lt;b&gt;Alt+H&lt;/b&gt; per accedervi rapidamente; tenete premuta la &lt;b&gt;barra spaziatrice&lt;/b&gt; per usarlo mentre è attivo un altro strumento.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strumento Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sull&apos;immagine per ingrandire, Alt+clic per ridurre. Fate doppio clic sul pulsante dello strumento per vedere l&apos;immagine al 100%. Premete &lt;b&gt;Z&lt;/b&gt; per accedervi rapidamente.</translation>
    </message>
    <message>
        <source>HINT_HistoryBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello storia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pennello riporta un&apos;area dell&apos;immagine al suo stato originale.</translation>
    </message>
    <message>
        <source>HINT_CloneStamp</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Timbro clone&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento clona una parte dell&apos;immagine conservando la tavolozza dei colori, le ombre, le texture, l&apos;illuminazione e le altre caratteristiche della parte clonata. Premete &lt;b&gt;S&lt;/b&gt; per accedervi rapidamente. &lt;br&gt;Per definire la sorgente, tenete premuto il tasto &lt;b&gt;Alt&lt;/b&gt; su Windows, &lt;b&gt;Opzione&lt;/b&gt; su Macintosh, e fate clic sull&apos;area da clonare.  </translation>
    </message>
    <message>
        <source>HINT_VelantheBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Velanthe Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento copia un frammento dell&apos;immagine adattando il clone alla tavolozza, al tono, alla texture ecc. del nuovo sfondo. Premete &lt;b&gt;H&lt;/b&gt; per accedervi rapidamente. &lt;br&gt;Per definire la sorgente, tenete premuto il tasto &lt;b&gt;Alt&lt;/b&gt; su Windows, &lt;b&gt;Opzione&lt;/b&gt; su Macintosh, e fate clic sull&apos;area da clonare. </translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione rettangolare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento seleziona aree rettangolari e quadrate. Trascinate con il pulsante sinistro del mouse sull&apos;area da selezionare.</translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione ellittica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento seleziona aree ellittiche o circolari. Trascinate con il pulsante sinistro del mouse sull&apos;area da selezionare.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lazo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Lo strumento crea selezioni a mano libera. Trascinate per tracciare una linea di selezione attorno a un oggetto. Al rilascio del pulsante sinistro il contorno si chiude e l&apos;ultimo punto viene unito al primo.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lazo poligonale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Lo strumento crea una selezione fatta di segmenti retti. Spostate il cursore e fate clic su ogni punto: il programma traccia automaticamente una retta tra due punti. Per chiudere il contorno portate il cursore sul primo punto o fate doppio clic sull&apos;ultimo.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Read error!</source>
        <translation>Errore di lettura!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Errore di posizionamento!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Errore di scrittura!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>File danneggiato!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Spazio colore non supportato!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annullato dall&apos;utente</translation>
    </message>
    <message>
        <source>The camera colour matrix is missing</source>
        <translation>Manca la matrice colore della fotocamera</translation>
    </message>
    <message>
        <source>The colour filter pattern of the raw data is not supported</source>
        <translation>Lo schema del filtro colore dei dati raw non è supportato</translation>
    </message>
    <message>
        <source>The pixel aspect of the raw image is out of range</source>
        <translation>Il rapporto dei pixel dell&apos;immagine raw è fuori intervallo</translation>
    </message>
    <message>
        <source>The white level of the raw data is out of range</source>
        <translation>Il livello del bianco dei dati raw è fuori intervallo</translation>
    </message>
    <message>
        <source>The tone curve of the camera is not valid</source>
        <translation>La curva tonale della fotocamera non è valida</translation>
    </message>
    <message>
        <source>The raw data has too few black levels</source>
        <translation>I dati raw hanno troppo pochi livelli del nero</translation>
    </message>
    <message>
        <source>The linearization table is empty</source>
        <translation>La tabella di linearizzazione è vuota</translation>
    </message>
    <message>
        <source>The tone curve is empty</source>
        <translation>La curva tonale è vuota</translation>
    </message>
    <message>
        <source>The raw image lacks the channels of its colour matrix</source>
        <translation>All&apos;immagine raw mancano i canali della sua matrice colore</translation>
    </message>
    <message>
        <source>The colour matrix does not fit the raw image</source>
        <translation>La matrice colore non corrisponde all&apos;immagine raw</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressione non supportata: %1</translation>
    </message>
    <message>
        <source>Progressive JPEG compression in TIFF files is not supported</source>
        <translation>La compressione JPEG progressiva nei file TIFF non è supportata</translation>
    </message>
    <message>
        <source>Lossless JPEG compression in TIFF files is not supported</source>
        <translation>La compressione JPEG senza perdita nei file TIFF non è supportata</translation>
    </message>
    <message>
        <source>Arithmetic-coded JPEG compression in TIFF files is not supported</source>
        <translation>La compressione JPEG con codifica aritmetica nei file TIFF non è supportata</translation>
    </message>
    <message>
        <source>Hierarchical JPEG compression in TIFF files is not supported</source>
        <translation>La compressione JPEG gerarchica nei file TIFF non è supportata</translation>
    </message>
    <message>
        <source>Unsupported opcode: %1</source>
        <translation>Codice operativo non supportato: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondità di bit non supportata!</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Impossibile creare DngFileStruct!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Eccezione sconosciuta</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossibile aprire il file</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato di file non valido</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Il file è sequenziale!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>BigTIFF files are not supported</source>
        <translation>I file BigTIFF non sono supportati</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossibile creare JpegFileStruct!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Errore CRC!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Dimensione del blocco non valida!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lettura oltre la fine del file!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Blocco «IDAT» mancante!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Blocco «IEND» mancante!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La larghezza dell&apos;immagine è zero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>L&apos;altezza dell&apos;immagine è zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondità di bit non valida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo di colore non valido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Metodo di compressione sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Metodo di filtro sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Metodo di interlacciamento sconosciuto!</translation>
    </message>
    <message>
        <source>Invalid bit depth for the color type!</source>
        <translation>Profondità di bit non valida per il tipo di colore!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>L&apos;immagine è troppo grande!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Dimensione della tavolozza non valida!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Errore di lettura</translation>
    </message>
    <message>
        <source>Bad image size!</source>
        <translation>Dimensione immagine non valida!</translation>
    </message>
    <message>
        <source>Too many layers!</source>
        <translation>Troppi livelli!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Impossibile creare PsdFileStruct!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Tag non valido!</translation>
    </message>
    <message>
        <source>Can not create %1!</source>
        <translation>Impossibile creare %1!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Tag TIFF non valido!</translation>
    </message>
    <message>
        <source>Exif</source>
        <translation>Exif</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossibile creare TiffFileStruct!</translation>
    </message>
    <message>
        <source>Image too large</source>
        <translation>Immagine troppo grande</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, which TIFF cannot hold</source>
        <translation>Il file supererebbe i 4 GiB, che TIFF non può contenere</translation>
    </message>
    <message>
        <source>The transparency was composited onto white.</source>
        <translation>La trasparenza è stata composta su bianco.</translation>
    </message>
    <message>
        <source>%1-bit JPEG is not supported</source>
        <translation>JPEG a %1 bit non supportato</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Memoria insufficiente</translation>
    </message>
    <message>
        <source>Lossless JPEG is not supported</source>
        <translation>Il JPEG senza perdita non è supportato</translation>
    </message>
    <message>
        <source>Hierarchical JPEG is not supported</source>
        <translation>Il JPEG gerarchico non è supportato</translation>
    </message>
    <message>
        <source>neither a regular file, a character device nor a FIFO</source>
        <translation>né un file normale, né un dispositivo a caratteri, né una FIFO</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than its data can back</source>
        <translation>Il file JPEG ha più scansioni di quante i suoi dati ne possano sostenere</translation>
    </message>
    <message>
        <source>Comments past the first %1 were left out (%2 more)</source>
        <translation>I commenti oltre i primi %1 sono stati omessi (altri %2)</translation>
    </message>
    <message>
        <source>The extended XMP data were left out</source>
        <translation>I dati XMP estesi sono stati omessi</translation>
    </message>
    <message>
        <source>Metadata of tags this program does not know was left out: %1</source>
        <translation>I metadati dei tag che questo programma non conosce sono stati omessi: %1</translation>
    </message>
    <message>
        <source>The camera&apos;s maker note was left out: its offsets point into the camera&apos;s own file</source>
        <translation>La nota del produttore della fotocamera è stata omessa: i suoi offset puntano nel file proprio della fotocamera</translation>
    </message>
    <message>
        <source>Metadata that EXIF has no place for was left out: %1</source>
        <translation>I metadati che EXIF non prevede sono stati omessi: %1</translation>
    </message>
    <message>
        <source>Metadata that this writer does not write into PNG files was left out: %1</source>
        <translation>I metadati che questo programma non scrive nei file PNG sono stati omessi: %1</translation>
    </message>
    <message>
        <source>The blending ranges of single channels of the layer &quot;%1&quot; were left out.</source>
        <translation>Gli intervalli di fusione dei singoli canali del livello &quot;%1&quot; sono stati omessi.</translation>
    </message>
    <message>
        <source>The vector mask of the layer &quot;%1&quot; was left out.</source>
        <translation>La maschera vettoriale del livello &quot;%1&quot; è stata omessa.</translation>
    </message>
    <message>
        <source>The damaged text of the text layer &quot;%1&quot; was left out.</source>
        <translation>Il testo danneggiato del livello di testo &quot;%1&quot; è stato omesso.</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than the %1 it may have</source>
        <translation>Il file JPEG ha più scansioni delle %1 consentite</translation>
    </message>
    <message>
        <source>%1 files hold at most %2 pixels a side</source>
        <translation>I file %1 contengono al massimo %2 pixel per lato</translation>
    </message>
    <message>
        <source>PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000</source>
        <translation>I file PSD contengono al massimo 30.000 pixel per lato; i file PSB fino a 300.000</translation>
    </message>
    <message>
        <source>The sensor data are missing: %1 bytes for %2 x %3 samples</source>
        <translation>Mancano i dati del sensore: %1 byte per %2 x %3 campioni</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; block of the layer &quot;%2&quot; was skipped.</source>
        <translation>Il blocco danneggiato &apos;%1&apos; del livello &quot;%2&quot; è stato saltato.</translation>
    </message>
    <message>
        <source>Metadata too large for a JPEG segment was left out: %1</source>
        <translation>I metadati troppo grandi per un segmento JPEG sono stati omessi: %1</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Miniatura</translation>
    </message>
    <message>
        <source>The colour profile is larger than a JPEG file holds and was left out</source>
        <translation>Il profilo colore è più grande di quanto un file JPEG possa contenere ed è stato omesso</translation>
    </message>
    <message>
        <source>The colour profile is one of another colour space (%1) than the image&apos;s (%2); it was left out.</source>
        <translation>Il profilo colore appartiene a uno spazio colore (%1) diverso da quello dell&apos;immagine (%2); è stato omesso.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit images without alpha: the image is written uncompressed instead</source>
        <translation>La compressione JPEG accetta solo immagini a 8 bit senza alfa: l&apos;immagine viene scritta non compressa</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; chunk was skipped.</source>
        <translation>Il blocco &quot;%1&quot; danneggiato è stato ignorato.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit Gray, RGB and CMYK images without alpha: the image was written with Deflate compression instead</source>
        <translation>La compressione JPEG accetta solo immagini a 8 bit in scala di grigio, RGB e CMYK senza alfa: l&apos;immagine è stata scritta con compressione Deflate</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Storia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La tavolozza Storia mostra l&apos;elenco di tutte le modifiche fatte a un file. Facendo clic su una voce dell&apos;elenco il file torna a uno stato precedente.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Immagine originale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La miniatura dell&apos;immagine originale. Accanto alla miniatura si vedono le informazioni sul file: nome, dimensione (in pixel), metodo colore, profilo, data e ora di creazione.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Informazioni file&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Informazioni sul file: nome, dimensione (in pixel), metodo colore, profilo e data di creazione.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Storia delle modifiche&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La storia delle modifiche è lineare: se tornate a uno stato intermedio e applicate un&apos;azione, tutte le azioni successive nell&apos;elenco vengono eliminate definitivamente, tranne i punti di controllo (posti in cima all&apos;elenco). Scegliendo &lt;b&gt;Apri&lt;/b&gt; nell&apos;elenco il file torna allo stato iniziale.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Crea nuovo documento</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Crea punto di controllo</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Elimina stati</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Comprimi gruppo</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Annulla/ripeti stato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante alterna tra due stati dell&apos;elenco. </translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esci dalla modalità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Esce dalla modalità &lt;b&gt;Clonazione artistica&lt;/b&gt; senza applicare le modifiche.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nuova immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Punto di controllo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il punto di controllo conserva lo stato corrente dell&apos;immagine senza salvare la storia delle modifiche. Per rinominare un punto di controllo fate doppio clic sul suo nome, digitate il nuovo nome e premete &lt;b&gt;Invio&lt;/b&gt; su Windows, &lt;b&gt;A capo&lt;/b&gt; su Mac.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina stati&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Facendo clic sul pulsante si eliminano tutti gli stati sotto quello selezionato e tutti i punti di controllo vanno in cima all&apos;elenco. Se è selezionato un punto di controllo, viene eliminato quello.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Comprimi gruppo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante riunisce tutte le modifiche in un solo stato, eliminando la storia propria di ogni elemento. Dopo, gli elementi del gruppo non si possono più modificare singolarmente.</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Nuovo documento</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Crea istantanea</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Comprimi</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Dopo</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Prima</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Effects</source>
        <translation>Effetti</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Sovrapposizione colore</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombra esterna</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombra interna</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satinato</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Bagliore esterno</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Bagliore interno</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Traccia</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Smusso</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Incavo</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Livelli&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I livelli dell&apos;immagine, dal più alto. Fate clic su un livello per attivarlo, sull&apos;occhio per nasconderlo o mostrarlo, e usate i pulsanti sotto l&apos;elenco per aggiungere, duplicare, raggruppare o eliminare livelli.</translation>
    </message>
    <message>
        <source>Parameters Mode</source>
        <translation>Modalità parametri</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacità:</translation>
    </message>
    <message>
        <source>Add Effect</source>
        <translation>Aggiungi effetto</translation>
    </message>
    <message>
        <source>New Mask</source>
        <translation>Nuova maschera</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Nuovo gruppo</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Nuovo livello</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Elimina stati</translation>
    </message>
    <message>
        <source>Adjustment Layer</source>
        <translation>Livello di regolazione</translation>
    </message>
    <message>
        <source>Parent lock all</source>
        <translation>Blocca tutto (superiore)</translation>
    </message>
    <message>
        <source>Blending Options...</source>
        <translation>Opzioni di fusione...</translation>
    </message>
    <message>
        <source>Effect Options...</source>
        <translation>Opzioni effetto...</translation>
    </message>
    <message>
        <source>Delete Effect</source>
        <translation>Elimina effetto</translation>
    </message>
    <message>
        <source>Layer Properties...</source>
        <translation>Proprietà livello...</translation>
    </message>
    <message>
        <source>Duplicate...</source>
        <translation>Duplica...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Reveal All to Layer Mask</source>
        <translation>Maschera: mostra tutto</translation>
    </message>
    <message>
        <source>Hide All to Layer Mask</source>
        <translation>Maschera: nascondi tutto</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Maschera: mostra selezione</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Maschera: nascondi selezione</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Attiva maschera di livello</translation>
    </message>
    <message>
        <source>Delete Layer Mask</source>
        <translation>Elimina maschera di livello</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Applica maschera di livello</translation>
    </message>
    <message>
        <source>Link Layer Mask</source>
        <translation>Collega maschera di livello</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterizza livello</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Raggruppa livelli</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Separa livelli</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Unisci livelli</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Unisci gruppo</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Unisci visibili</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Unisci tutto</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>Porta in primo piano</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Porta avanti</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Porta indietro</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>Porta sullo sfondo</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Aggiungi maschera alla selezione</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Sottrai maschera dalla selezione</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Interseca maschera con la selezione</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Aggiungi alfa alla selezione</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Sottrai alfa dalla selezione</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Interseca alfa con la selezione</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sbloccato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nulla del livello è bloccato. Fate clic sul lucchetto per scegliere cosa proteggere.</translation>
    </message>
    <message>
        <source>HINT_LockImagePixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blocca pixel immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I pixel del livello non si possono dipingere né modificare.</translation>
    </message>
    <message>
        <source>HINT_LockTransparentPixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blocca pixel trasparenti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si possono dipingere solo le parti opache del livello; i pixel trasparenti restano trasparenti.</translation>
    </message>
    <message>
        <source>HINT_LockPosition</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blocca posizione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello non si può spostare.</translation>
    </message>
    <message>
        <source>HINT_LockAll</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blocca tutto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello non si può né modificare né spostare.</translation>
    </message>
    <message>
        <source>Raster Layer</source>
        <translation>Livello di pixel</translation>
    </message>
    <message>
        <source>Artistic Layer</source>
        <translation>Livello artistico</translation>
    </message>
    <message>
        <source>Shapes Layer</source>
        <translation>Livello forma</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Sbloccato</translation>
    </message>
    <message>
        <source>Lock Image Pixels</source>
        <translation>Blocca pixel immagine</translation>
    </message>
    <message>
        <source>Lock Transparent Pixels</source>
        <translation>Blocca pixel trasparenti</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Blocca posizione</translation>
    </message>
    <message>
        <source>Lock All</source>
        <translation>Blocca tutto</translation>
    </message>
    <message>
        <source>Layer Visiblility</source>
        <translation>Visibilità del livello</translation>
    </message>
    <message>
        <source>Layer Mask linked to layer</source>
        <translation>Maschera collegata al livello</translation>
    </message>
    <message>
        <source>%1 parameters</source>
        <translation>%1: parametri</translation>
    </message>
    <message>
        <source>Layer Thumbnail</source>
        <translation>Miniatura del livello</translation>
    </message>
    <message>
        <source>Layer Mask Thumbnail</source>
        <translation>Miniatura della maschera</translation>
    </message>
    <message>
        <source>Layer Name</source>
        <translation>Nome del livello</translation>
    </message>
    <message>
        <source>HINT_LayerVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Visibilità del livello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usate l&apos;indicatore di visibilità per nascondere o mostrare il livello.</translation>
    </message>
    <message>
        <source>HINT_Layer Mask linked to layer</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Collegamento della maschera&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Finché il collegamento è visibile, la maschera si sposta insieme al livello. Fate clic per scollegarli o collegarli.</translation>
    </message>
    <message>
        <source>HINT_Parameters %1</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;%1: parametri&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul pulsante per modificare i parametri del livello.</translation>
    </message>
    <message>
        <source>HINT_LayerThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura del livello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il contenuto del livello. Fate clic per modificare i pixel del livello.</translation>
    </message>
    <message>
        <source>HINT_LayerMaskThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura della maschera&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La maschera del livello. Fate clic per modificare la maschera, Maiusc-clic per disattivarla o attivarla.</translation>
    </message>
    <message>
        <source>HINT_LayerName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nome del livello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate doppio clic sul nome per rinominare il livello.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Pagina iniziale di %1...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Adatta immagine</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigatore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il riquadro mostra la parte dell&apos;immagine visibile nella finestra immagine. Trascinate il riquadro per spostarvi nell&apos;immagine; usate il cursore, i pulsanti o il campo della scala per lo zoom.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigatore</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Riduci scala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumenta scala</translation>
    </message>
</context>
<context>
    <name>Nemro::Document::LayerEffectPanel</name>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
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
        <translation>Inviateci il file di registro «NEMRO.log» a %1</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Impossibile inizializzare l&apos;accelerazione hardware:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Nessun acceleratore grafico 3D trovato.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La scheda video &lt;%1&gt; non supporta le funzionalità richieste:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Dimensione della texture troppo piccola: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Stadi di fusione insufficienti: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato di texture non supportato: %1
</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Condividi su %1</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::DropboxPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Pubblicazione su %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparazione dell&apos;immagine...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Premete «Accedi» per accedere a %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Si è verificato un errore!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Cartella di caricamento</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Immagine pubblicata. Premete «Mostra» per vederla</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Accesso effettuato come </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FacebookPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Pubblicazione su %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Scegliete un album:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Pubblica a nome di </translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparazione dell&apos;immagine...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Premete «Accedi» per accedere a %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Si è verificato un errore!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Scrivete qualcosa:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Il programma richiede l&apos;accesso ai vostri album fotografici e il permesso di pubblicare per caricare foto a vostro nome</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Immagine pubblicata. Premete «Mostra» per vederla</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Accesso effettuato come </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FlickrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Pubblicazione su %1</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Questo prodotto usa l&apos;API di Flickr ma non è approvato né certificato da Flickr.</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparazione dell&apos;immagine...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Premete «Accedi» per accedere a %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Si è verificato un errore!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Scrivete qualcosa:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Immagine pubblicata. Premete «Mostra» per vederla</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Accesso effettuato come </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PicasaPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Pubblicazione su %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Scegliete un album:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparazione dell&apos;immagine...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Premete «Accedi» per accedere a %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Si è verificato un errore!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Scrivete qualcosa:</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Creazione del nuovo album...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Immagine pubblicata. Premete «Mostra» per vederla</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Accesso effettuato come </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PublishDialog</name>
    <message>
        <source>Made with </source>
        <translation>Realizzato con </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
    <message>
        <source>%1 is not configured: its addresses and client id go in the group &quot;Endpoints/%1&quot; of %2.</source>
        <translation>%1 non è configurato: i suoi indirizzi e l&apos;ID client vanno nel gruppo &quot;Endpoints/%1&quot; di %2.</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TumblrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Pubblicazione su %1</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Scegliete un blog:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparazione dell&apos;immagine...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Premete «Accedi» per accedere a %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Si è verificato un errore!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Scrivete qualcosa:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Immagine pubblicata. Premete «Mostra» per vederla</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Accesso effettuato come </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TwitterPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Pubblicazione su %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparazione dell&apos;immagine...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Premete «Accedi» per accedere a %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Si è verificato un errore!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Scrivete qualcosa:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Immagine pubblicata. Premete «Mostra» per vederla</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Accesso effettuato come </translation>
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
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Non applicare</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Applicare le modifiche?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Applicare le modifiche a %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Solid Line</source>
        <translation>Linea continua</translation>
    </message>
    <message>
        <source>Dashed Line</source>
        <translation>Linea tratteggiata</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Punti</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pollici</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimetri</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimetri</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punti</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percentuale</translation>
    </message>
</context>
<context>
    <name>RulersDlgClass</name>
    <message>
        <source>Rulers &amp; Grid Options</source>
        <translation>Opzioni righelli e griglia</translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation>Righelli</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Unità</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colori</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation>Suddivisioni principali</translation>
    </message>
    <message>
        <source>Mouse sight</source>
        <translation>Mirino del mouse</translation>
    </message>
    <message>
        <source>Guide Lines</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stile</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Griglia</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Passo</translation>
    </message>
    <message>
        <source>Subdivisions</source>
        <translation>Suddivisioni</translation>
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
    <name>SaveOptions</name>
    <message>
        <source>Gray</source>
        <translation>Grigio</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>Alfa</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Tavolozza</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimi (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverti ordine righe</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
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
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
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
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlacciato</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuna</translation>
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
        <translation>Suddivisione</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Intera</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>A strisce</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>A riquadri</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Righe per striscia</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Larghezza riquadro</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Altezza riquadro</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordine dei byte</translation>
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
        <translation>Ordine dei pixel</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Interfoliato (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Per canale (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualità JPEG</translation>
    </message>
</context>
<context>
    <name>SelectionsComponent</name>
    <message>
        <source>Delete selection</source>
        <translation>Elimina selezione</translation>
    </message>
    <message>
        <source>Selection Thumbnail</source>
        <translation>Miniatura selezione</translation>
    </message>
    <message>
        <source>HINT_SelectionThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura selezione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selezione salvata. Fate clic per renderla la selezione corrente.</translation>
    </message>
    <message>
        <source>HINT_Locked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloccata&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selezione è bloccata e non può essere modificata.</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sbloccata&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selezione non è bloccata. Fate clic sul lucchetto per proteggerla dalle modifiche.</translation>
    </message>
    <message>
        <source>Selection Name</source>
        <translation>Nome della selezione</translation>
    </message>
    <message>
        <source>HINT_Selection Name</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nome della selezione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il nome della selezione salvata. Fate doppio clic su di esso per rinominare la selezione.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Riempimento forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Colore traccia</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Allinea con il livello</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Ruota </translation>
    </message>
    <message>
        <source> °</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussa</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>Add Swatch</source>
        <translation>Aggiungi campione</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Elimina campione</translation>
    </message>
    <message>
        <source>Swatches Files</source>
        <translation>File di campioni</translation>
    </message>
    <message>
        <source>Open Swatches File</source>
        <translation>Apri file di campioni</translation>
    </message>
    <message>
        <source>Save Swatches File</source>
        <translation>Salva file di campioni</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore corrente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sinistro sul quadrato grande per scegliere un colore nella finestra standard, scegliete un colore dalla tavolozza oppure prelevate un colore dall&apos;immagine con lo strumento Contagocce.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Campioni personali&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Conservate qui i vostri colori. Fate doppio clic su un riquadro vuoto per scegliere un colore nella finestra dei colori. Per rimuovere un colore, fate clic destro su di esso.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnAddSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aggiungi campione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aggiunge il colore corrente alla raccolta di campioni.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnDeleteSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina campione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina il colore dalla raccolta di campioni. Potete anche trascinarlo nel cestino.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnLoadFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carica da file&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carica una raccolta di campioni salvata (file con estensione .swatches).</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnSaveFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salva su file&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apre una finestra in cui salvare i campioni per usarli in seguito.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnResetDefaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ripristina predefiniti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Riporta la raccolta di campioni ai colori originali.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Campioni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La tavolozza contiene una raccolta di colori usati spesso. Fate clic sinistro su un colore della raccolta per renderlo il colore principale. Il clic destro apre le impostazioni della tavolozza, che riprendono le funzioni dei pulsanti in basso.</translation>
    </message>
    <message>
        <source>Load from file</source>
        <translation>Carica da file</translation>
    </message>
    <message>
        <source>Save into file</source>
        <translation>Salva su file</translation>
    </message>
    <message>
        <source>Reset to default swatches</source>
        <translation>Ripristina predefiniti</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentMenu</name>
    <message>
        <source>Add Swatch</source>
        <translation>Aggiungi campione</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Elimina campione</translation>
    </message>
    <message>
        <source>Rename Swatch</source>
        <translation>Rinomina campione</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
</context>
<context>
    <name>TextLayerEditor</name>
    <message>
        <source>Font Size</source>
        <translation>Dimensione carattere</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>All Uppercase</source>
        <translation>Tutto maiuscolo</translation>
    </message>
    <message>
        <source>All Lowercase</source>
        <translation>Tutto minuscolo</translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation>Iniziali maiuscole</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Pedice</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Apice</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Sottolineato</translation>
    </message>
    <message>
        <source>Strikeout</source>
        <translation>Barrato</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Colore carattere</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation>Anti-alias</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>Allinea a sinistra</translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation>Centra</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>Allinea a destra</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Giustifica</translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation>Rientro sinistro</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>Rientro destro</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Rientro prima riga</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Corsivo</translation>
    </message>
</context>
<context>
    <name>TransformEditor</name>
    <message>
        <source>Offset</source>
        <translation>Spostamento</translation>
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
        <translation>Scala </translation>
    </message>
    <message>
        <source>W:</source>
        <comment>Width</comment>
        <translation>L:</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Height</comment>
        <translation>A:</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Ruota </translation>
    </message>
    <message>
        <source>A:</source>
        <comment>Angle</comment>
        <translation>Ang:</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>Inclina</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Horizontal</comment>
        <translation>O:</translation>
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
        <translation>Posizione relativa al perno</translation>
    </message>
    <message>
        <source>L</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Mantieni le proporzioni</translation>
    </message>
    <message>
        <source>Reset Pivot</source>
        <translation>Reimposta il perno</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Undo %1</source>
        <translation>Annulla %1</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Termina %1</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Incolla</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Alterna stato</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Ripeti %1</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Strumento Taglierina</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Strumento Testo</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Trasforma</translation>
    </message>
    <message>
        <source>Artistic Spray</source>
        <translation>Aerografo artistico</translation>
    </message>
    <message>
        <source>Artistic Eraser</source>
        <translation>Gomma artistica</translation>
    </message>
    <message>
        <source>Chalk</source>
        <translation>Gesso</translation>
    </message>
    <message>
        <source>Oil Brush</source>
        <translation>Pennello a olio</translation>
    </message>
    <message>
        <source>Roller</source>
        <translation>Rullo</translation>
    </message>
    <message>
        <source>Felt-Tip Marker</source>
        <translation>Pennarello</translation>
    </message>
    <message>
        <source>Artistic Pen</source>
        <translation>Matita artistica</translation>
    </message>
    <message>
        <source>Eyedropper</source>
        <translation>Contagocce</translation>
    </message>
    <message>
        <source>Blur Tool</source>
        <translation>Strumento Sfoca</translation>
    </message>
    <message>
        <source>Sharpen Tool</source>
        <translation>Strumento Nitidezza</translation>
    </message>
    <message>
        <source>Dodge Tool</source>
        <translation>Strumento Scherma</translation>
    </message>
    <message>
        <source>Burn Tool</source>
        <translation>Strumento Brucia</translation>
    </message>
    <message>
        <source>Sponge Tool</source>
        <translation>Strumento Spugna</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Strumento Sfumino</translation>
    </message>
    <message>
        <source>Color Pencil</source>
        <translation>Matita</translation>
    </message>
    <message>
        <source>Color Brush</source>
        <translation>Pennello</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Gomma</translation>
    </message>
    <message>
        <source>Spray Tool</source>
        <translation>Aerografo</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Strumento Sposta</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>Allinea bordi superiori</translation>
    </message>
    <message>
        <source>Align vertical centers</source>
        <translation>Allinea centri verticali</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>Allinea bordi inferiori</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>Allinea bordi sinistri</translation>
    </message>
    <message>
        <source>Align horizontal centers</source>
        <translation>Allinea centri orizzontali</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>Allinea bordi destri</translation>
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
        <source>History Brush</source>
        <translation>Pennello storia</translation>
    </message>
    <message>
        <source>Clone Stamp Tool</source>
        <translation>Timbro clone</translation>
    </message>
    <message>
        <source>Velanthe Brush</source>
        <translation>Pennello Velanthe</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Selezione rettangolare</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Selezione ellittica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lazo</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Lazo poligonale</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Impostazioni regolazione</translation>
    </message>
    <message>
        <source>Artistic Layer Property</source>
        <translation>Impostazioni livello artistico</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Opzioni di fusione</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Opzioni effetto</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Ritaglia</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>Rinomina livello</translation>
    </message>
    <message>
        <source>Reorder Effects</source>
        <translation>Riordina effetti</translation>
    </message>
    <message>
        <source>Reorder Layers</source>
        <translation>Riordina livelli</translation>
    </message>
    <message>
        <source>Rename Selection</source>
        <translation>Rinomina selezione</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Impostazioni livello forme</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Sposta guida</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Elimina guida</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Sposta selezione</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Nuovo livello</translation>
    </message>
    <message>
        <source>New Artistic</source>
        <translation>Nuovo livello artistico</translation>
    </message>
    <message>
        <source>New Shapes</source>
        <translation>Nuovo livello forme</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Raggruppa livelli</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Nuovo gruppo</translation>
    </message>
    <message>
        <source>New Layer &quot;%1&quot;</source>
        <translation>Nuovo livello &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Add Layer Effect &quot;%1&quot;</source>
        <translation>Aggiungi effetto &quot;%1&quot;</translation>
    </message>
    <message>
        <source>New Layer Mask</source>
        <translation>Nuova maschera di livello</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Applica maschera di livello</translation>
    </message>
    <message>
        <source>Remove Layers</source>
        <translation>Elimina livelli</translation>
    </message>
    <message>
        <source>Remove Layer Mask</source>
        <translation>Elimina maschera di livello</translation>
    </message>
    <message>
        <source>Remove Layer Effect</source>
        <translation>Elimina effetto</translation>
    </message>
    <message>
        <source>Remove Layer Effects</source>
        <translation>Elimina effetti</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Separa livelli</translation>
    </message>
    <message>
        <source>Remove Layer</source>
        <translation>Elimina livello</translation>
    </message>
    <message>
        <source>Duplicate Layer Effect</source>
        <translation>Duplica effetto</translation>
    </message>
    <message>
        <source>Duplicate Layer Effects</source>
        <translation>Duplica effetti</translation>
    </message>
    <message>
        <source>Copy Layer Effect</source>
        <translation>Copia effetto</translation>
    </message>
    <message>
        <source>Copy Layer Effects</source>
        <translation>Copia effetti</translation>
    </message>
    <message>
        <source>Copy Layer Mask</source>
        <translation>Copia maschera di livello</translation>
    </message>
    <message>
        <source>Duplicate Layer</source>
        <translation>Duplica livello</translation>
    </message>
    <message>
        <source>Duplicate Layers</source>
        <translation>Duplica livelli</translation>
    </message>
    <message>
        <source>Copy Layer</source>
        <translation>Copia livello</translation>
    </message>
    <message>
        <source>Copy Layers</source>
        <translation>Copia livelli</translation>
    </message>
    <message>
        <source>Bring To Front</source>
        <translation>Porta in primo piano</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Porta avanti</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Porta indietro</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>Porta sullo sfondo</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterizza livello</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Unisci tutto</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Unisci visibili</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Unisci gruppo</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Unisci livelli</translation>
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
        <source>Delete Selection</source>
        <translation>Elimina selezione</translation>
    </message>
    <message>
        <source>Lock Selection</source>
        <translation>Blocca selezione</translation>
    </message>
    <message>
        <source>Unlock Selection</source>
        <translation>Sblocca selezione</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverti selezione</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>Clear Channels</source>
        <translation>Cancella canali</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Cancella guide</translation>
    </message>
    <message>
        <source>Show Layer</source>
        <translation>Mostra livello</translation>
    </message>
    <message>
        <source>Hide Layer</source>
        <translation>Nascondi livello</translation>
    </message>
    <message>
        <source>Show Layers</source>
        <translation>Mostra livelli</translation>
    </message>
    <message>
        <source>Hide Layers</source>
        <translation>Nascondi livelli</translation>
    </message>
    <message>
        <source>Disable All Effects</source>
        <translation>Nascondi tutti gli effetti</translation>
    </message>
    <message>
        <source>Enable All Effects</source>
        <translation>Mostra tutti gli effetti</translation>
    </message>
    <message>
        <source>Disable Effect</source>
        <translation>Nascondi effetto</translation>
    </message>
    <message>
        <source>Enable Effect</source>
        <translation>Mostra effetto</translation>
    </message>
    <message>
        <source>Layer Link Mask</source>
        <translation>Collega maschera di livello</translation>
    </message>
    <message>
        <source>Layer Unlink Mask</source>
        <translation>Scollega maschera di livello</translation>
    </message>
    <message>
        <source>Disable Layer Mask</source>
        <translation>Disattiva maschera di livello</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Attiva maschera di livello</translation>
    </message>
    <message>
        <source>Lock State Changed</source>
        <translation>Modifica blocco</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Aggiungi maschera alla selezione</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Sottrai maschera dalla selezione</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Interseca maschera con la selezione</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Aggiungi alfa alla selezione</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Sottrai alfa dalla selezione</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Interseca alfa con la selezione</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Nuova guida</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Salvataggio automatico</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>Modifica testo</translation>
    </message>
    <message>
        <source>New Text</source>
        <translation>Nuovo testo</translation>
    </message>
    <message>
        <source>Rotate Selection</source>
        <translation>Ruota selezione</translation>
    </message>
    <message>
        <source>Rotate Mask</source>
        <translation>Ruota maschera</translation>
    </message>
    <message>
        <source>Rotate Image</source>
        <translation>Ruota immagine</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>Flip Horizontal Selection</source>
        <translation>Rifletti selezione orizzontalmente</translation>
    </message>
    <message>
        <source>Flip Horizontal Mask</source>
        <translation>Rifletti maschera orizzontalmente</translation>
    </message>
    <message>
        <source>Flip Horizontal Image</source>
        <translation>Rifletti immagine orizzontalmente</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Rifletti orizzontalmente</translation>
    </message>
    <message>
        <source>Flip Vertical Selection</source>
        <translation>Rifletti selezione verticalmente</translation>
    </message>
    <message>
        <source>Flip Vertical Mask</source>
        <translation>Rifletti maschera verticalmente</translation>
    </message>
    <message>
        <source>Flip Vertical Image</source>
        <translation>Rifletti immagine verticalmente</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Rifletti verticalmente</translation>
    </message>
    <message>
        <source>Free Transform Selection</source>
        <translation>Trasforma selezione</translation>
    </message>
    <message>
        <source>Free Transform Mask</source>
        <translation>Trasforma maschera</translation>
    </message>
    <message>
        <source>Free Transform Image</source>
        <translation>Trasforma immagine</translation>
    </message>
    <message>
        <source>Free Transform</source>
        <translation>Trasformazione libera</translation>
    </message>
    <message>
        <source>Velanthe Brush Artistic Cloning mode</source>
        <translation>(modalità CA) Pennello Velanthe</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Senza titolo</translation>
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
        <translation>Domanda, avviso o messaggio</translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Zoom In</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Fit to View</source>
        <translation>Adatta alla finestra</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Dimensioni effettive</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Pubblicazione</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ColorComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modificate il colore: spostate i cursori o inserite valori numerici nei campi. Modelli di colore disponibili: Scala di grigio, RGB, CMYK e Lab. Fate clic destro per scegliere il modello di colore.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Sliders</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Componenti del colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modificate i componenti del colore selezionato: spostate i cursori o inserite valori numerici nei campi. Modelli di colore disponibili: Scala di grigio, RGB, CMYK e Lab. Fate clic destro per scegliere il modello di colore.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colori personali&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I riquadri vuoti conservano i colori usati spesso. Per aggiungere un colore, fate clic sinistro su un riquadro e scegliete un colore nella finestra standard. Per rimuovere un colore, fate clic destro sul suo riquadro.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Palette</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tavolozza colori&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Per scegliere un colore, fate clic sulla barra dello spettro.</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore corrente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sinistro sul quadrato grande per scegliere un colore nella finestra standard, scegliete un colore dalla tavolozza oppure prelevate un colore dall&apos;immagine con lo strumento Contagocce.</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacità ombra</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacità luci</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Levigatura</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitudine</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondità</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Spostamento</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Smusso</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Incavo</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Satinato</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombra interna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contrazione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Bagliore interno</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contrazione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Traccia</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Levigatura</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordo</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Interno</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Esterno</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombra esterna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Bagliore esterno</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Sovrapposizione colore</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore corrente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sinistro sul quadrato per scegliere un colore nella finestra di dialogo, scegliete un colore dalla tavolozza oppure prelevate un colore dall&apos;immagine con lo strumento Contagocce.</translation>
    </message>
</context>
</TS>
