<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Options de correction automatique des couleurs</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algorithmes</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Améliorer le contraste monochrome</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Améliorer le contraste par couche</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Couleurs cibles et écrêtage</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Écrêtage des ombres</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Écrêtage des hautes lumières</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Enregistrer par défaut</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Rétablir les valeurs par défaut</translation>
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
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Paramètre prédéfini</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Courbes</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Couche</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Mode spline</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Mode crayon</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lisser</translation>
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
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rouges</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Jaunes</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verts</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyans</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Bleus</translation>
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
        <translation>Paramètre prédéfini</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Niveaux d&apos;entrée</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Couche</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Niveaux de sortie</translation>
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
        <translation>Postériser</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Échantillon</translation>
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
        <translation>Seuil</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Invert</source>
        <translation>Négatif</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Courbes</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Luminosité/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Teinte/Saturation</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Balance des couleurs</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Postériser</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Noir et blanc</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>Réglages</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Common</comment>
        <translation>Taille, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La largeur maximale d&apos;une ligne tracée avec le pinceau (en pixels).</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensité, %</translation>
    </message>
    <message>
        <source>All_HINT_Strength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intensité de l&apos;action de l&apos;outil. Aux valeurs élevées, la craie trace des lignes plus épaisses aux bords plus nets et la gomme artistique enlève plus de peinture à chaque passage.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Données de calque non valides</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Par défaut&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le bouton (ou utilisez le raccourci Alt+D) pour rétablir les réglages par défaut de l&apos;outil.</translation>
    </message>
    <message>
        <source>Spot mode</source>
        <comment>Common</comment>
        <translation>Mode points</translation>
    </message>
    <message>
        <source>Mode</source>
        <comment>SpongeTool</comment>
        <translation>Mode</translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode de fusion&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il définit comment les traits du pinceau se fondent avec le fond. Le programme propose 16 modes de fusion.</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Runbutton</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exécuter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le bouton pour traiter le clone : les bords du fragment et ses couleurs s&apos;adaptent au nouveau fond.</translation>
    </message>
    <message>
        <source>Restore data not defined or not valid.</source>
        <translation>Aucune donnée à restaurer.</translation>
    </message>
    <message>
        <source>Restore data have different color mode.</source>
        <translation>Les données ont des modes colorimétriques différents.</translation>
    </message>
    <message>
        <source>Restore data have different bit depth.</source>
        <translation>Les données ont des profondeurs différentes.</translation>
    </message>
    <message>
        <source>Need select the all color channels</source>
        <translation>Sélectionnez toutes les couches de couleur</translation>
    </message>
    <message>
        <source>Sample Size, pixels</source>
        <translation>Taille d&apos;échantillon, px</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_SampleSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille d&apos;échantillon&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le nombre de pixels autour de la pointe de la pipette dont la moyenne donne la couleur choisie. À la valeur minimale, la zone se réduit à un seul pixel. Une valeur plus élevée convient aux photos très bruitées.</translation>
    </message>
    <message>
        <source>Show Sampling Ring</source>
        <translation>Afficher l&apos;anneau</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anneau de couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si l&apos;option est activée, le curseur de la pipette s&apos;affiche sous forme d&apos;un anneau de couleur à 5 secteurs qui renseigne davantage sur les couleurs de la zone. &lt;br&gt;Il aide à choisir une couleur plus précisément. Vous pouvez choisir la couleur sur l&apos;anneau en maintenant la touche &lt;b&gt;Ctrl&lt;/b&gt;. </translation>
    </message>
    <message>
        <source>Can&apos;t move empty selection</source>
        <translation>Impossible de déplacer une sélection vide</translation>
    </message>
    <message>
        <source>Can&apos;t move locked selection</source>
        <translation>Impossible de déplacer une sélection verrouillée</translation>
    </message>
    <message>
        <source>There are no corresponding colour channels</source>
        <translation>Aucune couche de couleur correspondante</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>La couche alpha de ce calque est verrouillée.</translation>
    </message>
    <message>
        <source>Auto Select</source>
        <comment>MoveTool</comment>
        <translation>Sélection automatique</translation>
    </message>
    <message>
        <source>Group</source>
        <comment>MoveTool</comment>
        <translation>Groupe</translation>
    </message>
    <message>
        <source>Layer</source>
        <comment>MoveTool</comment>
        <translation>Calque</translation>
    </message>
    <message>
        <source>Show Bounds</source>
        <comment>MoveTool</comment>
        <translation>Afficher les limites</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Blur</comment>
        <translation>Rayon, pixels</translation>
    </message>
    <message>
        <source>Blur_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rayon&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distance autour de chaque pixel sur laquelle l&apos;outil adoucit l&apos;image (en pixels).</translation>
    </message>
    <message>
        <source>Amount, %</source>
        <comment>Sharpen</comment>
        <translation>Quantité, %</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Amount</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quantité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intensité de l&apos;accentuation des détails.</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Sharpen</comment>
        <translation>Rayon, pixels</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rayon&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distance autour de chaque pixel sur laquelle l&apos;outil cherche les détails à accentuer (en pixels).</translation>
    </message>
    <message>
        <source>This tool support full RGB,CMYK or Lab channel set only</source>
        <translation>Cet outil ne fonctionne qu&apos;avec un jeu complet de couches RVB, CMJN ou Lab</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Mode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Indique si l&apos;outil sature ou désature les couleurs.</translation>
    </message>
    <message>
        <source>Range</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Plage</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Common</comment>
        <translation>Dureté, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureté&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le flou des bords de l&apos;outil. Plus la valeur est élevée, plus le bord du pinceau est net.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>SmudgeTool</comment>
        <translation>Intensité, %</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intensité du barbouillage de la peinture dans le trait. Plus la valeur est élevée, plus la couleur est étalée.</translation>
    </message>
    <message>
        <source>Use Color</source>
        <comment>SmudgeTool</comment>
        <translation>Utiliser la couleur</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_UseColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Utiliser la couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intensité de la couleur de premier plan au début de chaque trait. Plus la valeur est élevée, plus la couleur est vive au début du trait. À zéro, le trait est appliqué normalement (sans la couleur de premier plan).</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contour progressif&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre adoucit les bords de la sélection.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lissage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cette case lisse les bords crénelés de la sélection. Activez cette option &lt;i&gt;avant&lt;/i&gt; de créer une sélection !</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;À partir du centre&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cette case crée la sélection (rectangle ou ellipse) en prenant le point de départ, sous le curseur, comme centre. Sinon, la sélection est créée à partir d&apos;un coin.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Style&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vous pouvez indiquer la taille de la sélection (pour &lt;b&gt;Taille fixe&lt;/b&gt; et &lt;b&gt;Proportions fixes&lt;/b&gt;).</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Largeur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Saisissez la largeur de la sélection.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hauteur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Saisissez la hauteur de la sélection.</translation>
    </message>
    <message>
        <source>Selection data locked</source>
        <translation>Les données de la sélection sont verrouillées</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Le calque (ou le groupe) est invisible ! Pour modifier ce calque, veuillez le rendre visible.</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Le calque est verrouillé ! Pour modifier le calque, veuillez le déverrouiller.</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Veuillez sélectionner un calque matriciel !</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Les couleurs du calque sont verrouillées</translation>
    </message>
    <message>
        <source>Color channel disabled in &apos;Blending Options&apos;</source>
        <translation>Couche de couleur désactivée dans les « Options de fusion »</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>Le masque du calque est verrouillé</translation>
    </message>
    <message>
        <source>This tool can&apos;t edit a selection</source>
        <translation>Cet outil ne peut pas modifier une sélection</translation>
    </message>
    <message>
        <source>Can&apos;t changing empty selection</source>
        <translation>Impossible de modifier une sélection vide</translation>
    </message>
    <message>
        <source>Can&apos;t changing locked selection</source>
        <translation>Impossible de modifier une sélection verrouillée</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Aucun calque sélectionné</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Plusieurs calques sont sélectionnés</translation>
    </message>
    <message>
        <source>Artistic tools can&apos;t work on mask</source>
        <translation>Les outils artistiques ne fonctionnent pas sur un masque</translation>
    </message>
    <message>
        <source>Layer data has non-artistic type</source>
        <translation>Sélectionnez un calque artistique pour utiliser les outils artistiques !</translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;opacité des traits du crayon par rapport à la couleur de fond. Plus la valeur est faible, plus les traits sont pâles.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>ColorBrush</comment>
        <translation>Taille, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La largeur maximale d&apos;une ligne tracée avec le pinceau.</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>ColorBrush</comment>
        <translation>Dureté, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureté&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le flou des bords de l&apos;outil. Plus la valeur est élevée, plus le bord du pinceau est net.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>ColorBrush</comment>
        <translation>Espacement, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Espacement&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distance entre les éléments d&apos;une ligne tracée. Une valeur plus élevée donne une ligne formée d&apos;une suite de cercles.</translation>
    </message>
    <message>
        <source>ColorBrush_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;opacité des traits du pinceau par rapport à la couleur de fond. Plus la valeur est faible, plus les traits sont pâles.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Eraser</comment>
        <translation>Taille, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La largeur maximale de la ligne transparente que laisse la gomme (en pixels).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Eraser</comment>
        <translation>Dureté, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureté&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le flou des bords de l&apos;outil. Plus la valeur est élevée, plus le bord du pinceau est net.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Eraser</comment>
        <translation>Espacement, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Espacement&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La répartition des éléments qui forment la ligne transparente. Une valeur plus élevée donne une ligne formée d&apos;une suite de cercles.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Plus la valeur est élevée, plus la ligne laissée par l&apos;outil est transparente.</translation>
    </message>
    <message>
        <source>Strength Fade, steps</source>
        <comment>Common</comment>
        <translation>Atténuer la pression</translation>
    </message>
    <message>
        <source>All_HINT_FadeStrength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Atténuation de l&apos;intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le nombre de pas sur lesquels l&apos;intensité du trait s&apos;estompe ; 0 signifie aucune atténuation.</translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La perméabilité des traits par rapport à la couleur de fond. Ce paramètre règle l&apos;opacité de la peinture appliquée : aux valeurs faibles, la couleur des gouttes est plus claire et se mêle davantage à la couleur de fond.</translation>
    </message>
    <message>
        <source>Drop Density</source>
        <comment>SprayTool</comment>
        <translation>Densité des gouttes</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité des gouttes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le nombre de points dans un trait. Plus la valeur est élevée, plus la pulvérisation est dense. </translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>SprayTool</comment>
        <translation>Taille des gouttes</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille des gouttes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le diamètre de chaque goutte. Les grosses gouttes se rejoignent en une ligne irrégulière aux bords rugueux. </translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>SprayTool</comment>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intensité de la couleur des gouttes dans un seul trait. À mesure que les gouttes sont projetées, elles interagissent davantage. Plus la valeur est faible, plus la peinture est pâle.</translation>
    </message>
    <message>
        <source>Color Sampling</source>
        <comment>Eraser</comment>
        <translation>Échantillonnage</translation>
    </message>
    <message>
        <source>Eraser_HINT_Sampling</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Échantillonnage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Case décochée, l&apos;outil efface les pixels de toutes les couleurs. Cochez-la pour n&apos;effacer que certaines couleurs de fond : au clic, la gomme prélève la couleur et l&apos;utilise.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <comment>Eraser</comment>
        <translation>Tolérance</translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolérance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elle règle (réduit ou étend) la zone à effacer. Aux valeurs faibles, l&apos;outil efface les couleurs proches du pixel cliqué. Plus la valeur est élevée, plus la plage de couleurs effacées est large.</translation>
    </message>
    <message>
        <source>Opacity, %</source>
        <comment>Common</comment>
        <translation>Opacité, %</translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;opacité des traits par rapport à la couleur du fond. Ce paramètre règle l&apos;opacité de la couleur du trait : aux valeurs faibles, la ligne est plus pâle et se mêle davantage à la couleur du fond.</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Fond, %</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fond&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La densité de la peinture dans un seul trait. Quand les traits se superposent, la peinture devient plus dense. Aux valeurs faibles, la couleur des traits est plus faible. À 100 %, le pinceau trace dans la pleine densité de la couleur choisie.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Common</comment>
        <translation>Espacement, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Espacement&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La répartition des éléments qui forment la ligne tracée. Une valeur plus élevée donne une ligne formée d&apos;une suite de cercles.</translation>
    </message>
    <message>
        <source>Aspect, %</source>
        <comment>Common</comment>
        <translation>Aspect, %</translation>
    </message>
    <message>
        <source>All_HINT_Aspect</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aspect&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;aplatissement de la pointe. À 1, l&apos;outil est aplati en une ligne, à 100 c&apos;est un cercle, et entre les deux une ellipse.</translation>
    </message>
    <message>
        <source>Angle, degree</source>
        <comment>Common</comment>
        <translation>Angle, °</translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Angle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;angle de rotation du pinceau (en degrés, 0-180).</translation>
    </message>
    <message>
        <source>Is Ellipse</source>
        <comment>Common</comment>
        <translation>Pinceau rond</translation>
    </message>
    <message>
        <source>All_HINT_Ellipse</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ellipse&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La pointe du pinceau est une ellipse plutôt qu&apos;un cercle.</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Common</comment>
        <translation>Bruit</translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bruit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;option ajoute du bruit à un pinceau à bord flou. Avec une &lt;b&gt;Dureté&lt;/b&gt; faible et un &lt;b&gt;Espacement&lt;/b&gt; élevé, on obtient plus de bruit</translation>
    </message>
    <message>
        <source>Auto Repeat</source>
        <comment>Common</comment>
        <translation>Répétition auto</translation>
    </message>
    <message>
        <source>All_HINT_AutoRepeate</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Répétition auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tant que le bouton reste enfoncé sans bouger, le pinceau continue de peindre au même endroit.</translation>
    </message>
    <message>
        <source>Opacity Fade, steps</source>
        <comment>Common</comment>
        <translation>Atténuer l&apos;opacité</translation>
    </message>
    <message>
        <source>All_HINT_FadeOpacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Atténuation de l&apos;opacité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le nombre de pas sur lesquels l&apos;opacité du trait s&apos;estompe ; 0 signifie aucune atténuation.</translation>
    </message>
    <message>
        <source>Fill Fade, steps</source>
        <comment>Common</comment>
        <translation>Atténuer le fond</translation>
    </message>
    <message>
        <source>All_HINT_FadeFill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Atténuation du fond&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le nombre de pas sur lesquels le fond du trait s&apos;estompe ; 0 signifie aucune atténuation.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HistoryBrush</comment>
        <translation>Taille, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La largeur maximale d&apos;une ligne tracée avec le pinceau (en pixels).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>HistoryBrush</comment>
        <translation>Dureté, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureté&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le flou des bords de l&apos;outil. Plus la valeur est élevée, plus le bord du pinceau est net.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le degré de retour à l&apos;état d&apos;origine. Aux valeurs faibles, la restauration est moindre et se mêle davantage à l&apos;effet ; à 100 %, l&apos;image d&apos;origine est restaurée plus complètement.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>CloneStamp</comment>
        <translation>Taille, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le diamètre de la source utilisée pour le clonage (en pixels).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>CloneStamp</comment>
        <translation>Dureté, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureté&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le flou des bords du fragment. Plus la valeur est élevée, moins le bord du fragment se mêle au fond.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;opacité du fragment par rapport au fond. Plus la valeur est faible, plus le fragment est pâle.</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>CloneStamp</comment>
        <translation>Aligné</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aligné&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quand la case est cochée, un seul clone est créé à partir de la zone autour de la source choisie : à chaque clic gauche, le clone est pris dans la zone correspondante. 
&lt;br&gt;Quand la case n&apos;est pas cochée, le curseur revient à la même zone source à chaque relâchement du bouton.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HealingBrush</comment>
        <translation>Taille, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HealingBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le diamètre de la source utilisée pour le clonage (en pixels).</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>HealingBrush</comment>
        <translation>Aligné</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aligné&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quand la case est cochée, un seul clone est créé à partir de la zone autour de la source choisie : à chaque clic gauche, le clone est pris dans la zone correspondante. 
&lt;br&gt;Quand la case n&apos;est pas cochée, le curseur revient à la même zone source à chaque relâchement du bouton.</translation>
    </message>
    <message>
        <source>Horizontal Flip</source>
        <comment>CloneStamp</comment>
        <translation>Symétrie horizontale</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipHor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Symétrie horizontale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cette case inverse le clone selon l&apos;axe vertical, c&apos;est-à-dire échange ses côtés gauche et droit.</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <comment>CloneStamp</comment>
        <translation>Symétrie verticale</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipVert</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Symétrie verticale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cette case inverse le clone de haut en bas.</translation>
    </message>
    <message>
        <source>Scaling, %</source>
        <comment>CloneStamp</comment>
        <translation>Échelle, %</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Scaling</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Échelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La taille du clone par rapport au fragment d&apos;origine.</translation>
    </message>
    <message>
        <source>Artistic Cloning</source>
        <comment>HealingBrush</comment>
        <translation>Clonage artistique</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Artistic</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Clonage artistique (mode CA)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La case désactive temporairement l&apos;adaptation du clone au fond. Utile pour cloner depuis une grande image ou assembler un clone de plusieurs parties d&apos;une image. Pour retirer une partie du clone, appuyez sur &lt;b&gt;Ctrl&lt;/b&gt; sous Windows, &lt;b&gt;Cmd&lt;/b&gt; sur Macintosh. 
Le clone est traité automatiquement quand la case est décochée.</translation>
    </message>
    <message>
        <source>Select an image source: hold down the Alt-key and then click on the area.</source>
        <translation>Choisissez une source : maintenez la touche Alt et cliquez sur la zone.</translation>
    </message>
    <message>
        <source>Source data has been moved, deleted or resized
(needs mark the reference point again).</source>
        <translation>Les données source ont été modifiées ou supprimées. Choisissez un nouveau point de référence !</translation>
    </message>
    <message>
        <source>Source and current data have different color mode.</source>
        <translation>Modes colorimétriques différents.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Soustraire</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersection</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nouvelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;À la création d&apos;une nouvelle sélection, la sélection précédente disparaît.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajouter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sélection s&apos;agrandit des nouveaux fragments.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soustraire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce mode retire une partie de la sélection.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce mode ne conserve que la zone commune des sélections.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Tons foncés</translation>
    </message>
    <message>
        <source>Midtones</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Tons moyens</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Tons clairs</translation>
    </message>
    <message>
        <source>Range:</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Plage :</translation>
    </message>
    <message>
        <source>Saturate</source>
        <comment>SpongeTool</comment>
        <translation>Saturer</translation>
    </message>
    <message>
        <source>Desaturate</source>
        <comment>SpongeTool</comment>
        <translation>Désaturer</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>SpongeTool</comment>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Force&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Intensité de l&apos;éclaircissement produit par un seul coup de pinceau.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Force&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Intensité de l&apos;assombrissement produit par un seul coup de pinceau.</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Force&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Intensité de la modification de la saturation produite par un seul coup de pinceau.</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Plage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les tons éclaircis par le pinceau : tons foncés, tons moyens ou tons clairs.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Plage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les tons assombris par le pinceau : tons foncés, tons moyens ou tons clairs.</translation>
    </message>
    <message>
        <source>To change its transparency, duplicate the layer: the copy can be unlocked.</source>
        <translation>Pour modifier sa transparence, dupliquez le calque : la copie peut être déverrouillée.</translation>
    </message>
    <message>
        <source>There are no suitable layers for moving</source>
        <translation>Aucun calque ne peut être déplacé</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>À partir du centre</translation>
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
        <translation>Proportions fixes</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Taille fixe</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty selection</source>
        <translation>Impossible de transformer une sélection vide.</translation>
    </message>
    <message>
        <source>Can&apos;t transform locked selection</source>
        <translation>Impossible de transformer une sélection verrouillée. Veuillez la déverrouiller.</translation>
    </message>
    <message>
        <source>Invalid transform image mode</source>
        <translation>L&apos;image entière ne peut être que tournée ou retournée.</translation>
    </message>
    <message>
        <source>Layer move locked</source>
        <translation>Le déplacement du calque est verrouillé ! Pour le transformer, veuillez le déverrouiller.</translation>
    </message>
    <message>
        <source>Group contains locked layer</source>
        <translation>Le groupe contient un calque verrouillé.</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty layer</source>
        <translation>Impossible de transformer un calque vide.</translation>
    </message>
    <message>
        <source>Layer mask move locked</source>
        <translation>Le masque de calque ne peut pas être déplacé : le calque n&apos;a pas de masque ou son déplacement est verrouillé.</translation>
    </message>
    <message>
        <source>There are no suitable layers for transform</source>
        <translation>Aucun des calques choisis ne peut être transformé.</translation>
    </message>
</context>
<context>
    <name>BrushesArtistic</name>
    <message>
        <source>Drop Density</source>
        <comment>OilGun</comment>
        <translation>Densité des gouttes</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropDensity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité des gouttes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La densité des gouttes sur toute la surface d&apos;un trait. Plus la valeur est élevée, plus de gouttes sont projetées.</translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>OilGun</comment>
        <translation>Taille des gouttes</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille des gouttes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le diamètre de chaque goutte. Les grosses gouttes se rejoignent en une ligne irrégulière aux bords rugueux.</translation>
    </message>
    <message>
        <source>Relief, %</source>
        <comment>Common</comment>
        <translation>Relief, %</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Fond, %</translation>
    </message>
    <message>
        <source>All_HINT_Relief</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Relief&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La saillie de la trace des poils et du relief de la peinture.</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fond&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La densité de la peinture dans un seul trait. Aux valeurs faibles, le trait dépose une peinture plus fine.</translation>
    </message>
    <message>
        <source>Paint Reserve, %</source>
        <comment>Common</comment>
        <translation>Réserve de peinture, %</translation>
    </message>
    <message>
        <source>All_HINT_PaintReserve</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Réserve de peinture&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La longueur d&apos;un trait avant que la peinture s&apos;épuise. Au-delà, le pinceau laisse un trait en relief et estompé.</translation>
    </message>
    <message>
        <source>Color Mixing</source>
        <comment>Common</comment>
        <translation>Mélange des couleurs</translation>
    </message>
    <message>
        <source>All_HINT_ColorMixing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mélange des couleurs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Case cochée, les traits sont humides et se mélangent à la peinture humide qu&apos;ils croisent. Décochée, la peinture sèche et ne se mélange pas.</translation>
    </message>
    <message>
        <source>Pen Tilt, %</source>
        <comment>Common</comment>
        <translation>Inclinaison, %</translation>
    </message>
    <message>
        <source>All_HINT_Tilting</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Inclinaison&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;inclinaison du crayon : un bord de la ligne est plus faible que l&apos;autre.</translation>
    </message>
    <message>
        <source>Granularity, %</source>
        <comment>Common</comment>
        <translation>Grain, %</translation>
    </message>
    <message>
        <source>All_HINT_Granular</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Grain&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bruit de grain dans la ligne ; il se voit surtout avec un fond faible.</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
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
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosité</translation>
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
        <translation>Masque</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
</context>
<context>
    <name>ChannelsComponent</name>
    <message>
        <source>Clear Alpha</source>
        <translation>Effacer l&apos;alpha</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Désélectionner</translation>
    </message>
    <message>
        <source>Inverse Selection</source>
        <translation>Intervertir la sélection</translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation>Supprimer le masque</translation>
    </message>
    <message>
        <source>Apply Mask</source>
        <translation>Appliquer le masque</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Ajouter le masque à la sélection</translation>
    </message>
    <message>
        <source>Exclude Mask form Selection</source>
        <translation>Soustraire le masque de la sélection</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Intersection du masque et de la sélection</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Sélection vers masque (révéler)</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Sélection vers masque (masquer)</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Ajouter l&apos;alpha à la sélection</translation>
    </message>
    <message>
        <source>Exclude Alpha form Selection</source>
        <translation>Soustraire l&apos;alpha de la sélection</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Intersection de l&apos;alpha et de la sélection</translation>
    </message>
    <message>
        <source>HINT_DrawDirect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Niveaux de gris&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawDirect3Map</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trimap&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Une trimap est une image en niveaux de gris qui ne contient que trois couleurs (noir : transparent, gris : semi-transparent, blanc : opaque).</translation>
    </message>
    <message>
        <source>HINT_DrawMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Surligné en rouge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawInvertedQuickMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rouge inversé&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnBack</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fond noir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnWhite</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fond blanc&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Draw Direct</source>
        <translation>Niveaux de gris</translation>
    </message>
    <message>
        <source>Draw Direct 3 Map</source>
        <translation>Trimap</translation>
    </message>
    <message>
        <source>Draw Mask</source>
        <translation>Surligné en rouge</translation>
    </message>
    <message>
        <source>Draw Inverted Mask</source>
        <translation>Rouge inversé</translation>
    </message>
    <message>
        <source>Draw On Back</source>
        <translation>Fond noir</translation>
    </message>
    <message>
        <source>Draw On White</source>
        <translation>Fond blanc</translation>
    </message>
    <message>
        <source>Channel Visiblility</source>
        <translation>Visibilité de la couche</translation>
    </message>
    <message>
        <source>HINT_ChannelVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Visibilité de la couche&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;indicateur de visibilité masque ou affiche la couche.</translation>
    </message>
    <message>
        <source>Channel Draw Mode</source>
        <translation>Mode d&apos;affichage de la couche</translation>
    </message>
    <message>
        <source>HINT_ChannelDrawMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode d&apos;affichage de la couche alpha&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vous pouvez régler le mode d&apos;affichage de la couche alpha dans le menu contextuel.</translation>
    </message>
    <message>
        <source>Channel Thumbnail</source>
        <translation>Vignette de la couche</translation>
    </message>
    <message>
        <source>HINT_ChannelThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vignette de la couche&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;À gauche du nom d&apos;une couche se trouvent un indicateur de visibilité et une vignette qui montre toutes les modifications apportées à cette couche. </translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Nom de la couche</translation>
    </message>
    <message>
        <source>HINT_ChannelName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nom de la couche&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le nom de la couche. Cliquez dessus pour ne modifier que cette couche.</translation>
    </message>
</context>
<context>
    <name>ColorComponentMenu</name>
    <message>
        <source>Grayscale</source>
        <translation>Niveaux de gris</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RVB</translation>
    </message>
    <message>
        <source>Lab</source>
        <translation>Lab</translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation>CMJN</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Sélectionner une couleur</translation>
    </message>
    <message>
        <source>Web Colors #</source>
        <translation>Couleurs web #</translation>
    </message>
    <message>
        <source>Custom colors</source>
        <translation>Couleurs personnalisées</translation>
    </message>
    <message>
        <source>Add to Custom Colors</source>
        <translation>Ajouter aux couleurs personnalisées</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>G</source>
        <translation>V</translation>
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
        <translation>T</translation>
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
        <translation>Gris</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RVB</translation>
    </message>
    <message>
        <source>Lab</source>
        <translation>Lab</translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation>CMJN</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Couches</translation>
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
        <translation>Fusion si</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Ce calque</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Calque sous-jacent</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Transfert</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Obscurcir</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Produit</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Densité couleur +</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Éclaircir</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Superposition</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Densité couleur -</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Densité linéaire -</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Lumière tamisée</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Lumière crue</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Différence</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Soustraction</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Division</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Charger une image depuis un fichier</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Charger une image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Charge une image depuis un fichier.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Enregistrer l&apos;image finale dans un fichier</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enregistrer l&apos;image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre l&apos;image finale dans un fichier.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimer l&apos;image finale</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imprime l&apos;image finale.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aide&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ouvre les pages d&apos;aide du programme. Appuyez sur &lt;b&gt;F1&lt;/b&gt; pour les ouvrir rapidement.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>À propos du programme</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;À propos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche le nom, la version et l&apos;éditeur du programme.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Appliquer le résultat à l&apos;image</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Appliquer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Applique le résultat à l&apos;image de l&apos;application hôte et ferme la fenêtre. Appuyez sur &lt;b&gt;Ctrl+S&lt;/b&gt; pour appliquer rapidement.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Préférences&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ouvre les préférences du programme : langue, style, échelle de l&apos;interface, info-bulles et raccourcis clavier.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exécuter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lance le traitement.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Annuler&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Annule la dernière modification. Appuyez sur &lt;b&gt;Ctrl+Z&lt;/b&gt; pour annuler rapidement.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rétablir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit la modification annulée. Appuyez sur &lt;b&gt;Ctrl+Y&lt;/b&gt; pour rétablir rapidement.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Traitement par lots&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traite plusieurs fichiers à la fois.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Partager&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Publie l&apos;image sur un service web.</translation>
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
        <translation>Proportions</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Rogner</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Couleur du masque</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Couleur de police</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacité :</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Sans contrainte</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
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
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Calque %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation> Supprimer le groupe « %1 » et son contenu, ou seulement le groupe ?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Groupe et contenu</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Groupe seul</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Point de contrôle %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copie</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Sélection %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Groupe %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espace colorimétrique incompatible</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Le nom de paramètre prédéfini « %1 » est réservé</translation>
    </message>
    <message>
        <source>Crop the image?</source>
        <translation>Recadrer l&apos;image ?</translation>
    </message>
    <message>
        <source>Delete Cropped Area</source>
        <translation>Supprimer la zone recadrée</translation>
    </message>
    <message>
        <source>Hide Cropped Area</source>
        <translation>Masquer la zone recadrée</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Espace de travail non défini</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espace de travail en cours de transaction</translation>
    </message>
    <message>
        <source>Shape Transform</source>
        <translation>Transformation de forme</translation>
    </message>
    <message>
        <source>Selection bound box doesn&apos;t contain any pixels</source>
        <translation>Le cadre de la sélection ne contient aucun pixel</translation>
    </message>
    <message>
        <source>Text Layer is empty</source>
        <translation>Le calque de texte est vide</translation>
    </message>
    <message>
        <source>Convert to Free Text</source>
        <translation>Convertir en texte libre</translation>
    </message>
    <message>
        <source>Convert to Paragraph Text</source>
        <translation>Convertir en texte de paragraphe</translation>
    </message>
    <message>
        <source>Apply the transformation?</source>
        <translation>Appliquer la transformation ?</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>Trim Alpha</source>
        <translation>Rogner selon l&apos;alpha</translation>
    </message>
    <message>
        <source>Trim Selection</source>
        <translation>Rogner selon la sélection</translation>
    </message>
    <message>
        <source>Top Left Color</source>
        <translation>Couleur en haut à gauche</translation>
    </message>
    <message>
        <source>Right Bottom Color</source>
        <translation>Couleur en bas à droite</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Supprimer le paramètre prédéfini personnalisé</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Enregistrer le paramètre prédéfini personnalisé</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Annuler l&apos;enregistrement du paramètre prédéfini personnalisé</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recadrage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil coupe des parties de l&apos;image pour supprimer des zones indésirables, mieux cadrer le sujet, ou transformer un rectangle en carré et inversement.</translation>
    </message>
    <message>
        <source>HINT_TextTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Texte &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le texte s&apos;ajoute soit en bloc dans un cadre, soit en ligne libre.</translation>
    </message>
    <message>
        <source>HINT_Transform</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transformation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Met à l&apos;échelle, fait pivoter, incline ou déplace le calque actif ou la sélection. Faites glisser les poignées ou saisissez les valeurs dans la barre supérieure ; appuyez sur &lt;b&gt;Entrée&lt;/b&gt; pour appliquer ou sur &lt;b&gt;Échap&lt;/b&gt; pour annuler.</translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aérographe artistique (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pulvérise la peinture non en ligne continue mais en gouttes en relief dispersées le long du trait.</translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomme artistique (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Efface sur le calque artistique sélectionné : modifie la transparence des pixels et retire le relief de la peinture.</translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Craie (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trace des lignes douces et texturées aux bords poreux.</translation>
    </message>
    <message>
        <source>HINT_ArtBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau à huile (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peint des traits en relief. Les poils portent leur propre peinture, s&apos;assèchent le long du trait et reprennent la peinture humide qu&apos;ils croisent.</translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rouleau (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Laisse des traits plats et poreux dont la densité varie le long de la ligne.</translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Feutre (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trace des lignes lisses et translucides avec une peinture qui coule en continu.</translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crayon artistique (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trace des lignes aux bords nets et dépose l&apos;encre sans relief.</translation>
    </message>
    <message>
        <source>HINT_Eyedropper</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pipette&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La pipette prélève une couleur dans l&apos;image, qui devient la couleur principale de la palette &lt;b&gt;Couleur&lt;/b&gt;. En déplaçant la pipette avec la touche &lt;b&gt;Maj&lt;/b&gt; enfoncée, vous prélevez la moyenne de tous les pixels du trajet du curseur. Appuyez sur &lt;b&gt;I&lt;/b&gt; pour y accéder rapidement. </translation>
    </message>
    <message>
        <source>HINT_BlurTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Goutte d&apos;eau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil adoucit l&apos;image là où vous peignez. Pour y accéder rapidement et passer de &lt;b&gt;Goutte d&apos;eau&lt;/b&gt; à &lt;b&gt;Netteté&lt;/b&gt; et &lt;b&gt;Doigt&lt;/b&gt;, appuyez sur &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SharpenTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Netteté&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil accentue les détails de l&apos;image là où vous peignez. Pour y accéder rapidement et passer de &lt;b&gt;Goutte d&apos;eau&lt;/b&gt; à &lt;b&gt;Netteté&lt;/b&gt; et &lt;b&gt;Doigt&lt;/b&gt;, appuyez sur &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_DodgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité -&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil éclaircit l&apos;image là où vous peignez. Pour y accéder rapidement et passer de &lt;b&gt;Densité -&lt;/b&gt; à &lt;b&gt;Densité +&lt;/b&gt; et &lt;b&gt;Éponge&lt;/b&gt;, appuyez sur &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_BurnTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité +&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil assombrit l&apos;image là où vous peignez. Pour y accéder rapidement et passer de &lt;b&gt;Densité -&lt;/b&gt; à &lt;b&gt;Densité +&lt;/b&gt; et &lt;b&gt;Éponge&lt;/b&gt;, appuyez sur &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SpongeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Éponge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil augmente ou réduit la saturation des couleurs là où vous peignez. Pour y accéder rapidement et passer de &lt;b&gt;Densité -&lt;/b&gt; à &lt;b&gt;Densité +&lt;/b&gt; et &lt;b&gt;Éponge&lt;/b&gt;, appuyez sur &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SmudgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Doigt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil mélange les couleurs en déplaçant les pixels, comme un doigt passé dans la peinture fraîche. Pour y accéder rapidement et passer de &lt;b&gt;Goutte d&apos;eau&lt;/b&gt; à &lt;b&gt;Netteté&lt;/b&gt; et &lt;b&gt;Doigt&lt;/b&gt;, appuyez sur &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_ColorPencil</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crayon &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil trace des lignes à main levée aux bords nets. Appuyez sur &lt;b&gt;P&lt;/b&gt; pour y accéder rapidement. </translation>
    </message>
    <message>
        <source>HINT_ColorBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le pinceau trace des lignes à main levée aux bords doux. Appuyez sur &lt;b&gt;B&lt;/b&gt; pour y accéder rapidement. </translation>
    </message>
    <message>
        <source>HINT_Eraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La gomme modifie la transparence de l&apos;image. À l&apos;enregistrement, évitez les formats sans transparence (par exemple JPEG) : les zones transparentes y deviennent blanches. Appuyez sur &lt;b&gt;E&lt;/b&gt; pour accéder rapidement à cet outil et passer de la &lt;b&gt;Gomme&lt;/b&gt; au &lt;b&gt;Pinceau d&apos;historique&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SprayTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt; Aérographe &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil imite la peinture pulvérisée sur une image. Il n&apos;applique pas la peinture en couche continue mais en gouttelettes dispersées le long du trait. Appuyez sur &lt;b&gt;A&lt;/b&gt; pour y accéder rapidement. </translation>
    </message>
    <message>
        <source>HINT_MoveTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Outil Déplacement&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil déplace les calques actifs, les pixels sélectionnés et les repères. Appuyez sur &lt;b&gt;M&lt;/b&gt; pour y accéder rapidement.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Outil Main&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Faites glisser l&apos;image pour en voir d&apos;autres parties. Double-cliquez sur le bouton de l&apos;outil pour ajuster l&apos;image à la fenêtre. Appuyez sur &lt;b&gt;Alt+H&lt;/b&gt; pour y accéder rapidement ; maintenez &lt;b&gt;Espace&lt;/b&gt; pour l&apos;utiliser pendant qu&apos;un autre outil est actif.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Outil Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur l&apos;image pour zoomer, Alt-clic pour dézoomer. Double-cliquez sur le bouton de l&apos;outil pour afficher l&apos;image à 100 %. Appuyez sur &lt;b&gt;Z&lt;/b&gt; pour y accéder rapidement.</translation>
    </message>
    <message>
        <source>HINT_HistoryBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau d&apos;historique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le pinceau rétablit une zone de l&apos;image dans son état d&apos;origine.</translation>
    </message>
    <message>
        <source>HINT_CloneStamp</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tampon de duplication&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil duplique une partie de l&apos;image en conservant les couleurs, les ombres, les textures, l&apos;éclairage et les autres caractéristiques de la partie dupliquée. Appuyez sur &lt;b&gt;S&lt;/b&gt; pour y accéder rapidement. &lt;br&gt;Pour définir la source, maintenez la touche &lt;b&gt;Alt&lt;/b&gt; sous Windows, &lt;b&gt;Option&lt;/b&gt; sur Macintosh, et cliquez sur la zone à dupliquer.  </translation>
    </message>
    <message>
        <source>HINT_VelantheBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Velanthe Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil copie un fragment de l&apos;image en adaptant le clone aux couleurs, au ton, à la texture, etc. du nouveau fond. Appuyez sur &lt;b&gt;H&lt;/b&gt; pour y accéder rapidement. &lt;br&gt;Pour définir la source, maintenez la touche &lt;b&gt;Alt&lt;/b&gt; sous Windows, &lt;b&gt;Option&lt;/b&gt; sur Macintosh, et cliquez sur la zone à dupliquer. </translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection rectangulaire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil sélectionne des zones rectangulaires et carrées. Faites glisser le bouton gauche de la souris sur la zone à sélectionner.</translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection elliptique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil sélectionne des zones elliptiques ou circulaires. Faites glisser le bouton gauche de la souris sur la zone à sélectionner.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; L&apos;outil crée des sélections à main levée. Faites glisser pour tracer une ligne de sélection autour d&apos;un objet. Au relâchement du bouton gauche, le contour se ferme : le dernier point est relié au premier.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lasso polygonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; L&apos;outil crée une sélection faite de segments droits. Déplacez le curseur et cliquez sur chaque point : le programme trace automatiquement un segment entre deux points. Pour fermer le contour, ramenez le curseur sur le premier point ou double-cliquez sur le dernier.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Read error!</source>
        <translation>Erreur de lecture !</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Erreur de positionnement !</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Erreur d&apos;écriture !</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Fichier endommagé !</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espace colorimétrique non pris en charge !</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annulé par l&apos;utilisateur</translation>
    </message>
    <message>
        <source>The camera colour matrix is missing</source>
        <translation>La matrice de couleurs de l&apos;appareil manque</translation>
    </message>
    <message>
        <source>The colour filter pattern of the raw data is not supported</source>
        <translation>La mosaïque de filtres couleur des données brutes n&apos;est pas prise en charge</translation>
    </message>
    <message>
        <source>The pixel aspect of the raw image is out of range</source>
        <translation>Le rapport d&apos;aspect des pixels de l&apos;image brute est hors limites</translation>
    </message>
    <message>
        <source>The white level of the raw data is out of range</source>
        <translation>Le niveau de blanc des données brutes est hors limites</translation>
    </message>
    <message>
        <source>The tone curve of the camera is not valid</source>
        <translation>La courbe de tonalité de l&apos;appareil n&apos;est pas valide</translation>
    </message>
    <message>
        <source>The raw data has too few black levels</source>
        <translation>Les données brutes ont trop peu de niveaux de noir</translation>
    </message>
    <message>
        <source>The linearization table is empty</source>
        <translation>La table de linéarisation est vide</translation>
    </message>
    <message>
        <source>The tone curve is empty</source>
        <translation>La courbe de tonalité est vide</translation>
    </message>
    <message>
        <source>The raw image lacks the channels of its colour matrix</source>
        <translation>Il manque à l&apos;image brute les couches de sa matrice de couleurs</translation>
    </message>
    <message>
        <source>The colour matrix does not fit the raw image</source>
        <translation>La matrice de couleurs ne correspond pas à l&apos;image brute</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compression non prise en charge : %1</translation>
    </message>
    <message>
        <source>Progressive JPEG compression in TIFF files is not supported</source>
        <translation>La compression JPEG progressive dans les fichiers TIFF n&apos;est pas prise en charge</translation>
    </message>
    <message>
        <source>Lossless JPEG compression in TIFF files is not supported</source>
        <translation>La compression JPEG sans perte dans les fichiers TIFF n&apos;est pas prise en charge</translation>
    </message>
    <message>
        <source>Arithmetic-coded JPEG compression in TIFF files is not supported</source>
        <translation>La compression JPEG à codage arithmétique dans les fichiers TIFF n&apos;est pas prise en charge</translation>
    </message>
    <message>
        <source>Hierarchical JPEG compression in TIFF files is not supported</source>
        <translation>La compression JPEG hiérarchique dans les fichiers TIFF n&apos;est pas prise en charge</translation>
    </message>
    <message>
        <source>Unsupported opcode: %1</source>
        <translation>Opcode non pris en charge : %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondeur non prise en charge !</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Impossible de créer DngFileStruct !</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exception inconnue</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossible d&apos;ouvrir le fichier</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Format de fichier incorrect</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Le fichier est séquentiel !</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>BigTIFF files are not supported</source>
        <translation>Les fichiers BigTIFF ne sont pas pris en charge</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossible de créer JpegFileStruct !</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erreur CRC !</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Taille de bloc non valide !</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lecture au-delà de la fin du fichier !</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Segment « IDAT » manquant !</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Segment « IEND » manquant !</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La largeur de l&apos;image est nulle !</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>La hauteur de l&apos;image est nulle !</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondeur non valide !</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Type de couleur non valide !</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Méthode de compression inconnue !</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Méthode de filtrage inconnue !</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Méthode d&apos;entrelacement inconnue !</translation>
    </message>
    <message>
        <source>Invalid bit depth for the color type!</source>
        <translation>Profondeur non valide pour ce type de couleur !</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>L&apos;image est trop grande !</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Taille de palette non valide !</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Erreur de lecture</translation>
    </message>
    <message>
        <source>Bad image size!</source>
        <translation>Taille d&apos;image incorrecte !</translation>
    </message>
    <message>
        <source>Too many layers!</source>
        <translation>Trop de calques !</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Impossible de créer PsdFileStruct !</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Balise incorrecte !</translation>
    </message>
    <message>
        <source>Can not create %1!</source>
        <translation>Impossible de créer %1 !</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Balise TIFF incorrecte !</translation>
    </message>
    <message>
        <source>Exif</source>
        <translation>Exif</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossible de créer TiffFileStruct !</translation>
    </message>
    <message>
        <source>Image too large</source>
        <translation>Image trop grande</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, which TIFF cannot hold</source>
        <translation>Le fichier dépasserait 4 Gio, ce que TIFF ne peut pas contenir</translation>
    </message>
    <message>
        <source>The transparency was composited onto white.</source>
        <translation>La transparence a été composée sur du blanc.</translation>
    </message>
    <message>
        <source>%1-bit JPEG is not supported</source>
        <translation>Le JPEG %1 bits n&apos;est pas pris en charge</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
    <message>
        <source>Lossless JPEG is not supported</source>
        <translation>Le JPEG sans perte n&apos;est pas pris en charge</translation>
    </message>
    <message>
        <source>Hierarchical JPEG is not supported</source>
        <translation>Le JPEG hiérarchique n&apos;est pas pris en charge</translation>
    </message>
    <message>
        <source>neither a regular file, a character device nor a FIFO</source>
        <translation>ni un fichier ordinaire, ni un périphérique caractère, ni un FIFO</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than its data can back</source>
        <translation>Le fichier JPEG a plus de passes que ses données ne peuvent en porter</translation>
    </message>
    <message>
        <source>Comments past the first %1 were left out (%2 more)</source>
        <translation>Les commentaires au-delà des %1 premiers ont été omis (%2 de plus)</translation>
    </message>
    <message>
        <source>The extended XMP data were left out</source>
        <translation>Les données XMP étendues ont été omises</translation>
    </message>
    <message>
        <source>Metadata of tags this program does not know was left out: %1</source>
        <translation>Les métadonnées des balises inconnues de ce programme ont été omises : %1</translation>
    </message>
    <message>
        <source>The camera&apos;s maker note was left out: its offsets point into the camera&apos;s own file</source>
        <translation>La note du fabricant de l&apos;appareil a été omise : ses décalages pointent dans le fichier propre de l&apos;appareil</translation>
    </message>
    <message>
        <source>Metadata that EXIF has no place for was left out: %1</source>
        <translation>Les métadonnées sans place dans l&apos;EXIF ont été omises : %1</translation>
    </message>
    <message>
        <source>Metadata that this writer does not write into PNG files was left out: %1</source>
        <translation>Les métadonnées que ce programme n&apos;écrit pas dans les fichiers PNG ont été omises : %1</translation>
    </message>
    <message>
        <source>The blending ranges of single channels of the layer &quot;%1&quot; were left out.</source>
        <translation>Les plages de fusion des canaux individuels de la couche &quot;%1&quot; ont été omises.</translation>
    </message>
    <message>
        <source>The vector mask of the layer &quot;%1&quot; was left out.</source>
        <translation>Le masque vectoriel de la couche &quot;%1&quot; a été omis.</translation>
    </message>
    <message>
        <source>The damaged text of the text layer &quot;%1&quot; was left out.</source>
        <translation>Le texte endommagé du calque de texte &quot;%1&quot; a été omis.</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than the %1 it may have</source>
        <translation>Le fichier JPEG a plus de passes que les %1 permises</translation>
    </message>
    <message>
        <source>%1 files hold at most %2 pixels a side</source>
        <translation>Les fichiers %1 contiennent au plus %2 pixels de côté</translation>
    </message>
    <message>
        <source>PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000</source>
        <translation>Les fichiers PSD contiennent au plus 30 000 pixels de côté ; les fichiers PSB jusqu&apos;à 300 000</translation>
    </message>
    <message>
        <source>The sensor data are missing: %1 bytes for %2 x %3 samples</source>
        <translation>Les données du capteur manquent : %1 octets pour %2 x %3 échantillons</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; block of the layer &quot;%2&quot; was skipped.</source>
        <translation>Le bloc endommagé &apos;%1&apos; du calque &quot;%2&quot; a été ignoré.</translation>
    </message>
    <message>
        <source>Metadata too large for a JPEG segment was left out: %1</source>
        <translation>Les métadonnées trop grandes pour un segment JPEG ont été omises : %1</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Vignette</translation>
    </message>
    <message>
        <source>The colour profile is larger than a JPEG file holds and was left out</source>
        <translation>Le profil de couleurs est plus grand que ce qu’un fichier JPEG peut contenir et a été omis</translation>
    </message>
    <message>
        <source>The colour profile is one of another colour space (%1) than the image&apos;s (%2); it was left out.</source>
        <translation>Le profil colorimétrique appartient à un autre espace colorimétrique (%1) que celui de l&apos;image (%2) ; il a été omis.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit images without alpha: the image is written uncompressed instead</source>
        <translation>La compression JPEG n&apos;accepte que les images 8 bits sans alpha : l&apos;image est écrite sans compression</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; chunk was skipped.</source>
        <translation>Le bloc « %1 » endommagé a été ignoré.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit Gray, RGB and CMYK images without alpha: the image was written with Deflate compression instead</source>
        <translation>La compression JPEG n&apos;accepte que les images 8 bits en niveaux de gris, RVB et CMJN sans alpha : l&apos;image a été écrite avec la compression Deflate</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La palette Historique affiche la liste de toutes les modifications apportées au fichier. Un clic sur un élément de la liste ramène le fichier à un état antérieur.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Image d&apos;origine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La vignette de l&apos;image d&apos;origine. À côté de la vignette figurent les informations sur le fichier : nom, taille (en pixels), mode colorimétrique, profil, date et heure de création.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Infos fichier&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Informations sur le fichier : nom, taille (en pixels), mode colorimétrique, profil et date de création.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historique des modifications&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;historique des modifications est linéaire : si vous revenez à un état intermédiaire et appliquez une action, toutes les actions qui le suivent dans la liste sont définitivement supprimées, sauf les points de contrôle (placés en haut de la liste). Choisir &lt;b&gt;Ouvrir&lt;/b&gt; dans la liste ramène le fichier à son état initial.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Créer un nouveau document</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Créer un point de contrôle</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Supprimer les états</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Réduire le groupe</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Annuler/Rétablir l&apos;état&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton alterne entre deux états de la liste. </translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quitter le mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quitte le mode &lt;b&gt;Clonage artistique&lt;/b&gt; sans appliquer les modifications.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nouvelle image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Point de contrôle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le point de contrôle conserve l&apos;état actuel de l&apos;image sans garder l&apos;historique des modifications. Pour renommer un point de contrôle, double-cliquez sur son nom, saisissez le nouveau nom et appuyez sur &lt;b&gt;Entrée&lt;/b&gt; sous Windows, &lt;b&gt;Retour&lt;/b&gt; sur Mac.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Supprimer les états&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Un clic sur ce bouton supprime tous les états sous l&apos;état sélectionné et place tous les points de contrôle en haut de la liste. Si un point de contrôle est sélectionné, c&apos;est lui qui est supprimé.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Réduire le groupe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton réunit toutes les modifications en un seul état et supprime l&apos;historique propre à chaque élément. Ensuite, les éléments du groupe ne peuvent plus être modifiés un par un.</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Nouveau document</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Créer un instantané</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Réduire</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Effects</source>
        <translation>Effets</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Incrustation couleur</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombre portée</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombre interne</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Lueur externe</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Lueur interne</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Biseau</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Contre-relief</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Calques&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les calques de l&apos;image, du haut vers le bas. Cliquez sur un calque pour l&apos;activer, sur l&apos;œil pour le masquer ou l&apos;afficher, et utilisez les boutons sous la liste pour ajouter, dupliquer, grouper ou supprimer des calques.</translation>
    </message>
    <message>
        <source>Parameters Mode</source>
        <translation>Mode paramètres</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacité :</translation>
    </message>
    <message>
        <source>Add Effect</source>
        <translation>Ajouter un effet</translation>
    </message>
    <message>
        <source>New Mask</source>
        <translation>Nouveau masque</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Nouveau groupe</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Nouveau calque</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Supprimer les états</translation>
    </message>
    <message>
        <source>Adjustment Layer</source>
        <translation>Calque de réglage</translation>
    </message>
    <message>
        <source>Parent lock all</source>
        <translation>Tout verrouiller (parent)</translation>
    </message>
    <message>
        <source>Blending Options...</source>
        <translation>Options de fusion...</translation>
    </message>
    <message>
        <source>Effect Options...</source>
        <translation>Options d&apos;effet...</translation>
    </message>
    <message>
        <source>Delete Effect</source>
        <translation>Supprimer l&apos;effet</translation>
    </message>
    <message>
        <source>Layer Properties...</source>
        <translation>Propriétés du calque...</translation>
    </message>
    <message>
        <source>Duplicate...</source>
        <translation>Dupliquer...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Reveal All to Layer Mask</source>
        <translation>Masque : tout révéler</translation>
    </message>
    <message>
        <source>Hide All to Layer Mask</source>
        <translation>Masque : tout masquer</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Masque : révéler la sélection</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Masque : masquer la sélection</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Activer le masque de fusion</translation>
    </message>
    <message>
        <source>Delete Layer Mask</source>
        <translation>Supprimer le masque de fusion</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Appliquer le masque de fusion</translation>
    </message>
    <message>
        <source>Link Layer Mask</source>
        <translation>Lier le masque de fusion</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Pixelliser le calque</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Grouper les calques</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Dissocier les calques</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Fusionner les calques</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Fusionner le groupe</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Fusionner les calques visibles</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Tout fusionner</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>Premier plan</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>En avant</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>En arrière</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Ajouter le masque à la sélection</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Soustraire le masque de la sélection</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Intersection du masque et de la sélection</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Ajouter l&apos;alpha à la sélection</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Soustraire l&apos;alpha de la sélection</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Intersection de l&apos;alpha et de la sélection</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Déverrouillé&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rien n&apos;est verrouillé dans le calque. Cliquez sur le cadenas pour choisir ce qu&apos;il faut protéger.</translation>
    </message>
    <message>
        <source>HINT_LockImagePixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verrouiller les pixels&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les pixels du calque ne peuvent pas être peints ni modifiés.</translation>
    </message>
    <message>
        <source>HINT_LockTransparentPixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verrouiller les pixels transparents&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Seules les parties opaques du calque peuvent être peintes ; ses pixels transparents restent transparents.</translation>
    </message>
    <message>
        <source>HINT_LockPosition</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verrouiller la position&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque ne peut pas être déplacé.</translation>
    </message>
    <message>
        <source>HINT_LockAll</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tout verrouiller&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque ne peut être ni modifié ni déplacé.</translation>
    </message>
    <message>
        <source>Raster Layer</source>
        <translation>Calque de pixels</translation>
    </message>
    <message>
        <source>Artistic Layer</source>
        <translation>Calque artistique</translation>
    </message>
    <message>
        <source>Shapes Layer</source>
        <translation>Calque de forme</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Déverrouillé</translation>
    </message>
    <message>
        <source>Lock Image Pixels</source>
        <translation>Verrouiller les pixels</translation>
    </message>
    <message>
        <source>Lock Transparent Pixels</source>
        <translation>Verrouiller les pixels transparents</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Verrouiller la position</translation>
    </message>
    <message>
        <source>Lock All</source>
        <translation>Tout verrouiller</translation>
    </message>
    <message>
        <source>Layer Visiblility</source>
        <translation>Visibilité du calque</translation>
    </message>
    <message>
        <source>Layer Mask linked to layer</source>
        <translation>Masque de fusion lié au calque</translation>
    </message>
    <message>
        <source>%1 parameters</source>
        <translation>%1 : paramètres</translation>
    </message>
    <message>
        <source>Layer Thumbnail</source>
        <translation>Vignette du calque</translation>
    </message>
    <message>
        <source>Layer Mask Thumbnail</source>
        <translation>Vignette du masque de fusion</translation>
    </message>
    <message>
        <source>Layer Name</source>
        <translation>Nom du calque</translation>
    </message>
    <message>
        <source>HINT_LayerVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Visibilité du calque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;indicateur de visibilité masque ou affiche le calque.</translation>
    </message>
    <message>
        <source>HINT_Layer Mask linked to layer</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lien du masque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tant que le lien est affiché, le masque se déplace avec le calque. Cliquez dessus pour lier ou délier le masque.</translation>
    </message>
    <message>
        <source>HINT_Parameters %1</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;%1 : paramètres&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le bouton pour modifier les paramètres du calque.</translation>
    </message>
    <message>
        <source>HINT_LayerThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vignette du calque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le contenu du calque. Cliquez dessus pour modifier les pixels du calque.</translation>
    </message>
    <message>
        <source>HINT_LayerMaskThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vignette du masque de fusion&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le masque du calque. Cliquez dessus pour modifier le masque, Maj-clic pour le désactiver ou l&apos;activer.</translation>
    </message>
    <message>
        <source>HINT_LayerName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nom du calque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Double-cliquez sur le nom pour renommer le calque.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Page d&apos;accueil de %1...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Ajuster l&apos;image</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le cadre montre la partie de l&apos;image affichée dans la fenêtre d&apos;image. Faites glisser le cadre pour parcourir l&apos;image ; utilisez le curseur, les boutons ou le champ d&apos;échelle pour zoomer.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Réduire l&apos;échelle</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Augmenter l&apos;échelle</translation>
    </message>
</context>
<context>
    <name>Nemro::Document::LayerEffectPanel</name>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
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
        <translation>Veuillez nous envoyer le fichier journal « NEMRO.log » à %1</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Impossible d&apos;initialiser l&apos;accélération matérielle :
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Aucun accélérateur graphique 3D n&apos;a été trouvé.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La carte graphique &lt;%1&gt; ne prend pas en charge les fonctions requises :
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Taille de texture trop petite : %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Pas assez d’étages de mélange : %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Format de texture non pris en charge : %1
</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Partager sur %1</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::DropboxPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publication sur %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Préparation de l&apos;image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Cliquez sur « Connexion » pour vous connecter à %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Une erreur s&apos;est produite !</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Envoi...</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Dossier d&apos;envoi</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image publiée. Cliquez sur « Afficher » pour la voir</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Vous êtes connecté en tant que </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FacebookPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publication sur %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Choisir un album :</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publier au nom de </translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Préparation de l&apos;image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Cliquez sur « Connexion » pour vous connecter à %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Une erreur s&apos;est produite !</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Envoi...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Écrivez quelque chose :</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Le programme a besoin d&apos;accéder à vos albums photo et de l&apos;autorisation de publier pour envoyer des photos en votre nom</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image publiée. Cliquez sur « Afficher » pour la voir</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Vous êtes connecté en tant que </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FlickrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publication sur %1</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Ce produit utilise l&apos;API Flickr mais n&apos;est ni approuvé ni certifié par Flickr.</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Préparation de l&apos;image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Cliquez sur « Connexion » pour vous connecter à %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Une erreur s&apos;est produite !</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Écrivez quelque chose :</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Envoi...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image publiée. Cliquez sur « Afficher » pour la voir</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Vous êtes connecté en tant que </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PicasaPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publication sur %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Choisir un album :</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Préparation de l&apos;image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Cliquez sur « Connexion » pour vous connecter à %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Une erreur s&apos;est produite !</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Écrivez quelque chose :</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Création du nouvel album...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Envoi...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image publiée. Cliquez sur « Afficher » pour la voir</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Vous êtes connecté en tant que </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PublishDialog</name>
    <message>
        <source>Made with </source>
        <translation>Réalisé avec </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
    <message>
        <source>%1 is not configured: its addresses and client id go in the group &quot;Endpoints/%1&quot; of %2.</source>
        <translation>%1 n&apos;est pas configuré : ses adresses et son identifiant client se placent dans le groupe « Endpoints/%1 » de %2.</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TumblrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publication sur %1</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Choisir un blog :</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Préparation de l&apos;image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Cliquez sur « Connexion » pour vous connecter à %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Une erreur s&apos;est produite !</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Écrivez quelque chose :</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Envoi...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image publiée. Cliquez sur « Afficher » pour la voir</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Vous êtes connecté en tant que </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TwitterPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publication sur %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Préparation de l&apos;image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Cliquez sur « Connexion » pour vous connecter à %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Une erreur s&apos;est produite !</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Écrivez quelque chose :</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Envoi...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image publiée. Cliquez sur « Afficher » pour la voir</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Vous êtes connecté en tant que </translation>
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
        <translation>&amp;Ne pas appliquer</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Voulez-vous appliquer les modifications ?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Voulez-vous appliquer les modifications à %1 ?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Solid Line</source>
        <translation>Ligne continue</translation>
    </message>
    <message>
        <source>Dashed Line</source>
        <translation>Ligne pointillée</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pouces</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimètres</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimètres</translation>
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
        <translation>Pourcentage</translation>
    </message>
</context>
<context>
    <name>RulersDlgClass</name>
    <message>
        <source>Rulers &amp; Grid Options</source>
        <translation>Options des règles et de la grille</translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation>Règles</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Unités</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation>Graduations</translation>
    </message>
    <message>
        <source>Mouse sight</source>
        <translation>Repère de la souris</translation>
    </message>
    <message>
        <source>Guide Lines</source>
        <translation>Repères</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grille</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Pas</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
</context>
<context>
    <name>SaveOptions</name>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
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
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compresser (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverser l&apos;ordre des lignes</translation>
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
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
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
        <translation>Options</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelacé</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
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
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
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
        <translation>Aucune</translation>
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
        <translation>Découpage</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Entier</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Par bandes</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Par tuiles</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Lignes par bande</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Largeur de tuile</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Hauteur de tuile</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordre des octets</translation>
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
        <translation>Ordre des pixels</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Entrelacé (RVBRVB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Par couche (RRVVBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualité JPEG</translation>
    </message>
</context>
<context>
    <name>SelectionsComponent</name>
    <message>
        <source>Delete selection</source>
        <translation>Supprimer la sélection</translation>
    </message>
    <message>
        <source>Selection Thumbnail</source>
        <translation>Vignette de la sélection</translation>
    </message>
    <message>
        <source>HINT_SelectionThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vignette de la sélection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sélection enregistrée. Cliquez dessus pour en faire la sélection actuelle.</translation>
    </message>
    <message>
        <source>HINT_Locked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verrouillée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sélection est verrouillée et ne peut pas être modifiée.</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Déverrouillée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sélection n&apos;est pas verrouillée. Cliquez sur le cadenas pour la protéger des modifications.</translation>
    </message>
    <message>
        <source>Selection Name</source>
        <translation>Nom de la sélection</translation>
    </message>
    <message>
        <source>HINT_Selection Name</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nom de la sélection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le nom de la sélection enregistrée. Double-cliquez dessus pour renommer la sélection.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Remplissage de la forme</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Couleur du contour</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramage</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Aligner sur le calque</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Rotation </translation>
    </message>
    <message>
        <source> °</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lisser</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>Add Swatch</source>
        <translation>Ajouter un échantillon</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Supprimer l&apos;échantillon</translation>
    </message>
    <message>
        <source>Swatches Files</source>
        <translation>Fichiers d&apos;échantillons</translation>
    </message>
    <message>
        <source>Open Swatches File</source>
        <translation>Ouvrir un fichier d&apos;échantillons</translation>
    </message>
    <message>
        <source>Save Swatches File</source>
        <translation>Enregistrer le fichier d&apos;échantillons</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur actuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez avec le bouton gauche sur le grand carré pour choisir une couleur dans la boîte de dialogue standard, choisissez une couleur dans la palette ou prélevez une couleur dans l&apos;image avec l&apos;outil Pipette.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Échantillons personnalisés&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Conservez ici vos propres couleurs. Double-cliquez sur une case vide pour choisir une couleur dans la boîte de dialogue des couleurs. Pour supprimer une couleur, cliquez dessus avec le bouton droit.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnAddSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajouter un échantillon&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ajoute la couleur actuelle à la collection d&apos;échantillons.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnDeleteSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Supprimer l&apos;échantillon&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Supprime la couleur de la collection d&apos;échantillons. Vous pouvez aussi la faire glisser vers la corbeille.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnLoadFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Charger depuis un fichier&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Charge une collection d&apos;échantillons enregistrée (fichiers à l&apos;extension .swatches).</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnSaveFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enregistrer dans un fichier&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ouvre une boîte de dialogue permettant d&apos;enregistrer les échantillons pour un usage ultérieur.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnResetDefaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rétablir les valeurs par défaut&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit les couleurs d&apos;origine de la collection d&apos;échantillons.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nuancier&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La palette contient une collection de couleurs fréquemment utilisées. Un clic gauche sur une couleur de la collection en fait la couleur principale. Un clic droit ouvre les réglages de la palette, qui reprennent les fonctions des boutons du bas de la palette.</translation>
    </message>
    <message>
        <source>Load from file</source>
        <translation>Charger depuis un fichier</translation>
    </message>
    <message>
        <source>Save into file</source>
        <translation>Enregistrer dans un fichier</translation>
    </message>
    <message>
        <source>Reset to default swatches</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentMenu</name>
    <message>
        <source>Add Swatch</source>
        <translation>Ajouter un échantillon</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Supprimer l&apos;échantillon</translation>
    </message>
    <message>
        <source>Rename Swatch</source>
        <translation>Renommer l&apos;échantillon</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
</context>
<context>
    <name>TextLayerEditor</name>
    <message>
        <source>Font Size</source>
        <translation>Taille de police</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>All Uppercase</source>
        <translation>Tout en majuscules</translation>
    </message>
    <message>
        <source>All Lowercase</source>
        <translation>Tout en minuscules</translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation>Majuscule initiale</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Indice</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Exposant</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Souligné</translation>
    </message>
    <message>
        <source>Strikeout</source>
        <translation>Barré</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Couleur de police</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>Aligner à gauche</translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation>Centrer</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>Aligner à droite</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Justifier</translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation>Retrait gauche</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>Retrait droit</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Retrait de première ligne</translation>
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
        <translation>Italique</translation>
    </message>
</context>
<context>
    <name>TransformEditor</name>
    <message>
        <source>Offset</source>
        <translation>Décalage</translation>
    </message>
    <message>
        <source>X:</source>
        <comment>X offset</comment>
        <translation>X :</translation>
    </message>
    <message>
        <source>Y:</source>
        <comment>Y offset</comment>
        <translation>Y :</translation>
    </message>
    <message>
        <source>Scale </source>
        <translation>Échelle </translation>
    </message>
    <message>
        <source>W:</source>
        <comment>Width</comment>
        <translation>L :</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Height</comment>
        <translation>H :</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Rotation </translation>
    </message>
    <message>
        <source>A:</source>
        <comment>Angle</comment>
        <translation>A :</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>Inclinaison</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Horizontal</comment>
        <translation>H :</translation>
    </message>
    <message>
        <source>V:</source>
        <comment>Vertical</comment>
        <translation>V :</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Position Relative Pivot</source>
        <translation>Position par rapport au pivot</translation>
    </message>
    <message>
        <source>L</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Conserver les proportions</translation>
    </message>
    <message>
        <source>Reset Pivot</source>
        <translation>Réinitialiser le pivot</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Undo %1</source>
        <translation>Annuler %1</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Terminer %1</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Basculer l&apos;état</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir %1</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Outil Recadrage</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Outil Texte</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Transformation</translation>
    </message>
    <message>
        <source>Artistic Spray</source>
        <translation>Aérographe artistique</translation>
    </message>
    <message>
        <source>Artistic Eraser</source>
        <translation>Gomme artistique</translation>
    </message>
    <message>
        <source>Chalk</source>
        <translation>Craie</translation>
    </message>
    <message>
        <source>Oil Brush</source>
        <translation>Pinceau à huile</translation>
    </message>
    <message>
        <source>Roller</source>
        <translation>Rouleau</translation>
    </message>
    <message>
        <source>Felt-Tip Marker</source>
        <translation>Feutre</translation>
    </message>
    <message>
        <source>Artistic Pen</source>
        <translation>Crayon artistique</translation>
    </message>
    <message>
        <source>Eyedropper</source>
        <translation>Pipette</translation>
    </message>
    <message>
        <source>Blur Tool</source>
        <translation>Outil Goutte d&apos;eau</translation>
    </message>
    <message>
        <source>Sharpen Tool</source>
        <translation>Outil Netteté</translation>
    </message>
    <message>
        <source>Dodge Tool</source>
        <translation>Outil Densité -</translation>
    </message>
    <message>
        <source>Burn Tool</source>
        <translation>Outil Densité +</translation>
    </message>
    <message>
        <source>Sponge Tool</source>
        <translation>Outil Éponge</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Outil Doigt</translation>
    </message>
    <message>
        <source>Color Pencil</source>
        <translation>Crayon</translation>
    </message>
    <message>
        <source>Color Brush</source>
        <translation>Pinceau</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Gomme</translation>
    </message>
    <message>
        <source>Spray Tool</source>
        <translation>Aérographe</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Outil Déplacement</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>Aligner les bords supérieurs</translation>
    </message>
    <message>
        <source>Align vertical centers</source>
        <translation>Aligner les centres verticalement</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>Aligner les bords inférieurs</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>Aligner les bords gauches</translation>
    </message>
    <message>
        <source>Align horizontal centers</source>
        <translation>Aligner les centres horizontalement</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>Aligner les bords droits</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Outil Main</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Outil Zoom</translation>
    </message>
    <message>
        <source>History Brush</source>
        <translation>Pinceau d&apos;historique</translation>
    </message>
    <message>
        <source>Clone Stamp Tool</source>
        <translation>Tampon de duplication</translation>
    </message>
    <message>
        <source>Velanthe Brush</source>
        <translation>Pinceau Velanthe</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Sélection rectangulaire</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Sélection elliptique</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lasso</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Lasso polygonal</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Réglages de la correction</translation>
    </message>
    <message>
        <source>Artistic Layer Property</source>
        <translation>Réglages du calque artistique</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Options de fusion</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Options d&apos;effet</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recadrer</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>Renommer le calque</translation>
    </message>
    <message>
        <source>Reorder Effects</source>
        <translation>Réorganiser les effets</translation>
    </message>
    <message>
        <source>Reorder Layers</source>
        <translation>Réorganiser les calques</translation>
    </message>
    <message>
        <source>Rename Selection</source>
        <translation>Renommer la sélection</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Réglages du calque de formes</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Déplacer le repère</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Supprimer le repère</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Déplacer la sélection</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Nouveau calque</translation>
    </message>
    <message>
        <source>New Artistic</source>
        <translation>Nouveau calque artistique</translation>
    </message>
    <message>
        <source>New Shapes</source>
        <translation>Nouveau calque de formes</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Grouper les calques</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Nouveau groupe</translation>
    </message>
    <message>
        <source>New Layer &quot;%1&quot;</source>
        <translation>Nouveau calque « %1 »</translation>
    </message>
    <message>
        <source>Add Layer Effect &quot;%1&quot;</source>
        <translation>Ajouter l&apos;effet « %1 »</translation>
    </message>
    <message>
        <source>New Layer Mask</source>
        <translation>Nouveau masque de fusion</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Appliquer le masque de fusion</translation>
    </message>
    <message>
        <source>Remove Layers</source>
        <translation>Supprimer les calques</translation>
    </message>
    <message>
        <source>Remove Layer Mask</source>
        <translation>Supprimer le masque de fusion</translation>
    </message>
    <message>
        <source>Remove Layer Effect</source>
        <translation>Supprimer l&apos;effet</translation>
    </message>
    <message>
        <source>Remove Layer Effects</source>
        <translation>Supprimer les effets</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Dissocier les calques</translation>
    </message>
    <message>
        <source>Remove Layer</source>
        <translation>Supprimer le calque</translation>
    </message>
    <message>
        <source>Duplicate Layer Effect</source>
        <translation>Dupliquer l&apos;effet</translation>
    </message>
    <message>
        <source>Duplicate Layer Effects</source>
        <translation>Dupliquer les effets</translation>
    </message>
    <message>
        <source>Copy Layer Effect</source>
        <translation>Copier l&apos;effet</translation>
    </message>
    <message>
        <source>Copy Layer Effects</source>
        <translation>Copier les effets</translation>
    </message>
    <message>
        <source>Copy Layer Mask</source>
        <translation>Copier le masque de fusion</translation>
    </message>
    <message>
        <source>Duplicate Layer</source>
        <translation>Dupliquer le calque</translation>
    </message>
    <message>
        <source>Duplicate Layers</source>
        <translation>Dupliquer les calques</translation>
    </message>
    <message>
        <source>Copy Layer</source>
        <translation>Copier le calque</translation>
    </message>
    <message>
        <source>Copy Layers</source>
        <translation>Copier les calques</translation>
    </message>
    <message>
        <source>Bring To Front</source>
        <translation>Premier plan</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>En avant</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>En arrière</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Pixelliser le calque</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Tout fusionner</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Fusionner les calques visibles</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Fusionner le groupe</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Fusionner les calques</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Désélectionner</translation>
    </message>
    <message>
        <source>Delete Selection</source>
        <translation>Supprimer la sélection</translation>
    </message>
    <message>
        <source>Lock Selection</source>
        <translation>Verrouiller la sélection</translation>
    </message>
    <message>
        <source>Unlock Selection</source>
        <translation>Déverrouiller la sélection</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Intervertir la sélection</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Clear Channels</source>
        <translation>Effacer les couches</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Effacer les repères</translation>
    </message>
    <message>
        <source>Show Layer</source>
        <translation>Afficher le calque</translation>
    </message>
    <message>
        <source>Hide Layer</source>
        <translation>Masquer le calque</translation>
    </message>
    <message>
        <source>Show Layers</source>
        <translation>Afficher les calques</translation>
    </message>
    <message>
        <source>Hide Layers</source>
        <translation>Masquer les calques</translation>
    </message>
    <message>
        <source>Disable All Effects</source>
        <translation>Masquer tous les effets</translation>
    </message>
    <message>
        <source>Enable All Effects</source>
        <translation>Afficher tous les effets</translation>
    </message>
    <message>
        <source>Disable Effect</source>
        <translation>Masquer l&apos;effet</translation>
    </message>
    <message>
        <source>Enable Effect</source>
        <translation>Afficher l&apos;effet</translation>
    </message>
    <message>
        <source>Layer Link Mask</source>
        <translation>Lier le masque de fusion</translation>
    </message>
    <message>
        <source>Layer Unlink Mask</source>
        <translation>Délier le masque de fusion</translation>
    </message>
    <message>
        <source>Disable Layer Mask</source>
        <translation>Désactiver le masque de fusion</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Activer le masque de fusion</translation>
    </message>
    <message>
        <source>Lock State Changed</source>
        <translation>Modifier le verrouillage</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Ajouter le masque à la sélection</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Soustraire le masque de la sélection</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Intersection du masque et de la sélection</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Ajouter l&apos;alpha à la sélection</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Soustraire l&apos;alpha de la sélection</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Intersection de l&apos;alpha et de la sélection</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Nouveau repère</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Enregistrement automatique</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>Modifier le texte</translation>
    </message>
    <message>
        <source>New Text</source>
        <translation>Nouveau texte</translation>
    </message>
    <message>
        <source>Rotate Selection</source>
        <translation>Faire pivoter la sélection</translation>
    </message>
    <message>
        <source>Rotate Mask</source>
        <translation>Faire pivoter le masque</translation>
    </message>
    <message>
        <source>Rotate Image</source>
        <translation>Faire pivoter l&apos;image</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Faire pivoter</translation>
    </message>
    <message>
        <source>Flip Horizontal Selection</source>
        <translation>Symétrie horizontale de la sélection</translation>
    </message>
    <message>
        <source>Flip Horizontal Mask</source>
        <translation>Symétrie horizontale du masque</translation>
    </message>
    <message>
        <source>Flip Horizontal Image</source>
        <translation>Symétrie horizontale de l&apos;image</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Symétrie horizontale</translation>
    </message>
    <message>
        <source>Flip Vertical Selection</source>
        <translation>Symétrie verticale de la sélection</translation>
    </message>
    <message>
        <source>Flip Vertical Mask</source>
        <translation>Symétrie verticale du masque</translation>
    </message>
    <message>
        <source>Flip Vertical Image</source>
        <translation>Symétrie verticale de l&apos;image</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Symétrie verticale</translation>
    </message>
    <message>
        <source>Free Transform Selection</source>
        <translation>Transformer la sélection</translation>
    </message>
    <message>
        <source>Free Transform Mask</source>
        <translation>Transformer le masque</translation>
    </message>
    <message>
        <source>Free Transform Image</source>
        <translation>Transformer l&apos;image</translation>
    </message>
    <message>
        <source>Free Transform</source>
        <translation>Transformation manuelle</translation>
    </message>
    <message>
        <source>Velanthe Brush Artistic Cloning mode</source>
        <translation>(mode CA) Pinceau Velanthe</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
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
        <translation>Question, avertissement ou message</translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Zoom In</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Fit to View</source>
        <translation>Ajuster à la fenêtre</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Taille réelle</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publication</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Déconnexion</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ColorComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifiez la couleur : déplacez les curseurs ou saisissez des valeurs numériques dans les champs. Modèles colorimétriques disponibles : Niveaux de gris, RVB, CMJN et Lab. Cliquez avec le bouton droit pour choisir le modèle colorimétrique.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Sliders</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Composantes de la couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifiez les composantes de la couleur sélectionnée : déplacez les curseurs ou saisissez des valeurs numériques dans les champs. Modèles colorimétriques disponibles : Niveaux de gris, RVB, CMJN et Lab. Cliquez avec le bouton droit pour choisir le modèle colorimétrique.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleurs personnalisées&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les cases vides conservent les couleurs fréquemment utilisées. Pour ajouter une couleur, cliquez sur une case avec le bouton gauche et choisissez une couleur dans la boîte de dialogue standard. Pour supprimer une couleur, cliquez sur sa case avec le bouton droit.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Palette</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Palette de couleurs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pour choisir une couleur, cliquez sur la barre du spectre.</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur actuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez avec le bouton gauche sur le grand carré pour choisir une couleur dans la boîte de dialogue standard, choisissez une couleur dans la palette ou prélevez une couleur dans l&apos;image avec l&apos;outil Pipette.</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacité de l'ombre</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacité des tons clairs</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondeur</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Décalage</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Biseau</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Contre-relief</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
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
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverser</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombre interne</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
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
        <translation>Maigrir</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Lueur interne</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Étendue</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Maigrir</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordure</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Intérieur</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Extérieur</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombre portée</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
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
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Lueur externe</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Étendue</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Incrustation couleur</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur actuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez avec le bouton gauche sur le carré pour choisir une couleur dans la boîte de dialogue, choisissez une couleur dans la palette ou prélevez une couleur dans l&apos;image avec l&apos;outil Pipette.</translation>
    </message>
</context>
</TS>
