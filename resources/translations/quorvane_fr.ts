<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur actuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez une couleur dans la boîte de dialogue standard d&apos;un clic gauche sur le grand carré, dans la palette de couleurs, ou prélevez-la dans l&apos;image avec la pipette.</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historique des modifications&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;historique des modifications est linéaire : si vous revenez à un état intermédiaire et appliquez une action, toutes les actions qui le suivent dans la liste sont définitivement supprimées, sauf les points de contrôle (placés en haut de la liste). Choisir &lt;b&gt;Ouvrir&lt;/b&gt; dans la liste ramène le fichier à son état initial.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Crop Tool</source>
        <translation>Outil Recadrage</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Outil Déplacement</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Outil Texte</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>Pipette</translation>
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
        <source>Save Image</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Action Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Action Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Selection Tools</source>
        <translation>Outils de sélection</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Réduire la taille de forme</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Augmenter la taille de forme</translation>
    </message>
    <message>
        <source>Brush Defaults</source>
        <translation>Paramètres par défaut de la forme</translation>
    </message>
    <message>
        <source>Brush Set Toggle</source>
        <translation>Changer de jeu d&apos;outils</translation>
    </message>
    <message>
        <source>Clear Select</source>
        <translation>Effacer la sélection</translation>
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
        <source>Selection Inverse</source>
        <translation>Intervertir la sélection</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Panneau de contrôle</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Autres outils</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Raster Tools</source>
        <translation>Outils matriciels</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Outils artistiques</translation>
    </message>
    <message>
        <source>Eraser-History Tools</source>
        <translation>Gomme et forme d'historique</translation>
    </message>
    <message>
        <source>Blur-Sharpen-Smudge Tools</source>
        <translation>Flou, netteté, doigt</translation>
    </message>
    <message>
        <source>Lighten-Darken-Saturation Tools</source>
        <translation>Densité -, densité +, éponge</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Calques&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les calques de l&apos;image, du haut vers le bas. Cliquez sur un calque pour l&apos;activer, sur l&apos;œil pour le masquer ou l&apos;afficher, et utilisez les boutons sous la liste pour ajouter, dupliquer, grouper ou supprimer des calques.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Enregistrer...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>E&amp;xécuter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>NEMRO web-site</source>
        <translation>Site web de NEMRO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>The help pages are not installed: %1 was not found.</source>
        <translation>Les pages d&apos;aide ne sont pas installées : %1 est introuvable.</translation>
    </message>
    <message>
        <source>No program to show the help page %1 was found.</source>
        <translation>Aucun programme n&apos;a été trouvé pour afficher la page d&apos;aide %1.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
</context>
<context>
    <name>MacMenuStrings</name>
    <message>
        <source>About %1...</source>
        <translation>À propos de %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Quitter %1</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Aide de %1...</translation>
    </message>
</context>
<context>
    <name>MacMenu_Quorvane</name>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Nouveau...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le cadre montre la partie de l&apos;image affichée dans la fenêtre d&apos;image. Faites glisser le cadre pour parcourir l&apos;image ; utilisez le curseur, les boutons ou le champ d&apos;échelle pour zoomer.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Échelle de l&apos;interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Thème de l&apos;interface</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Échelle initiale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajuster à la fenêtre</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Remember Settings</source>
        <translation>Mémoriser les réglages</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panneau d&apos;aide</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sous le panneau des réglages</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sous la fenêtre d&apos;image</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Utiliser la boîte de dialogue du système</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Verrouiller le panneau de contrôle</translation>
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
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Veuillez faire glisser ce fichier dans le dossier Plugins (Modules externes) de Photoshop ou de Photoshop Elements.</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quorvane&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifiez l&apos;image, puis cliquez sur &lt;b&gt;Appliquer&lt;/b&gt; (Ctrl+S) pour la rendre à l&apos;application hôte. Fermer la fenêtre laisse l&apos;image de l&apos;hôte inchangée.</translation>
    </message>
    <message>
        <source>Tool Palette</source>
        <translation>Palette d&apos;outils</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erreur lors du renvoi de l&apos;image à l&apos;application hôte</translation>
    </message>
    <message>
        <source>An operation is still running. Keep waiting for it?</source>
        <translation>Une opération est encore en cours. Continuer d&apos;attendre ?</translation>
    </message>
    <message>
        <source>The crop editor is not available in this version.</source>
        <translation>L&apos;éditeur de recadrage n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>The text layer editor is not available in this version.</source>
        <translation>L&apos;éditeur de calque de texte n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>The transform editor is not available in this version.</source>
        <translation>L&apos;éditeur de transformation n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>Popup tool palette</source>
        <translation>Palette d&apos;outils contextuelle</translation>
    </message>
    <message>
        <source>Standard Tools</source>
        <translation>Outils standard</translation>
    </message>
    <message>
        <source>Tool set for raster layer</source>
        <translation>Outils pour les calques de pixels</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Outils artistiques</translation>
    </message>
    <message>
        <source>Tool set for artistic layer</source>
        <translation>Outils pour les calques artistiques</translation>
    </message>
    <message>
        <source>The host application does not let this image&apos;s transparency change: its transparent pixels stay locked.</source>
        <translation>L&apos;application hôte ne permet pas de modifier la transparence de cette image : ses pixels transparents restent verrouillés.</translation>
    </message>
    <message>
        <source>The host image has no transparency: the transparent pixels of its layer stay locked.</source>
        <translation>L&apos;image de l&apos;hôte n&apos;a pas de transparence : les pixels transparents de son calque restent verrouillés.</translation>
    </message>
    <message>
        <source>The image is %1 x %2 pixels, the host&apos;s image %3 x %4: the host keeps its size, the image goes to its top left corner.</source>
        <translation>L&apos;image fait %1 x %2 pixels, celle de l&apos;hôte %3 x %4 : l&apos;hôte garde sa taille, l&apos;image est placée dans son coin supérieur gauche.</translation>
    </message>
    <message>
        <source>What lies beyond the host&apos;s image is cut off.</source>
        <translation>Ce qui dépasse l&apos;image de l&apos;hôte est coupé.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets transparency.</source>
        <translation>Là où l&apos;image ne s&apos;étend pas, l&apos;hôte reçoit de la transparence.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets black.</source>
        <translation>Là où l&apos;image ne s&apos;étend pas, l&apos;hôte reçoit du noir.</translation>
    </message>
    <message>
        <source>The host image has no transparency: where the image is transparent, the host gets black.</source>
        <translation>L&apos;image de l&apos;hôte n&apos;a pas de transparence : là où l&apos;image est transparente, l&apos;hôte reçoit du noir.</translation>
    </message>
    <message>
        <source>RPC Error</source>
        <translation>Erreur RPC</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Niveaux de gris</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Color Tabs</source>
        <translation>Onglets de couleur</translation>
    </message>
    <message>
        <source>Layer Tabs</source>
        <translation>Onglets de calques</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Attention! All layers will be merged!</source>
        <translation>Attention ! Tous les calques seront fusionnés !</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nouvelle image</translation>
    </message>
    <message>
        <source>BTN_CREATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nouvelle image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le bouton pour ouvrir la boîte de dialogue &lt;b&gt;Nouvelle image&lt;/b&gt;. </translation>
    </message>
    <message>
        <source>Guides Options</source>
        <translation>Alignement</translation>
    </message>
    <message>
        <source>HELP_GuidesOptions</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Outils d&apos;alignement&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le bouton pour ouvrir le menu des outils d&apos;alignement (règles, repères, grille). Ils servent à déplacer et à placer précisément les objets (calques).</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fenêtre d&apos;image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pour voir d&apos;autres parties de l&apos;image, utilisez l&apos;outil &lt;b&gt;Main&lt;/b&gt; ou la &lt;b&gt;Navigation&lt;/b&gt;.  &lt;br&gt; Un clic droit dans la &lt;b&gt;fenêtre d&apos;image&lt;/b&gt; ouvre les réglages de l&apos;outil sélectionné.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Swatches</source>
        <translation>Nuancier</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Calques</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Couches</translation>
    </message>
    <message>
        <source>Selections</source>
        <translation>Sélections</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>toolBar</translation>
    </message>
    <message>
        <source>Show Rulers</source>
        <translation>Afficher les règles</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Afficher la grille</translation>
    </message>
    <message>
        <source>Enable Guidelines</source>
        <translation>Activer les repères</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Verrouiller les repères</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Effacer les repères</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Magnétisme</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grille</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Repères</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Rulers &amp;&amp; Grid Option</source>
        <translation>Options des règles et de la grille</translation>
    </message>
    <message>
        <source>Snap To</source>
        <translation>Magnétisme</translation>
    </message>
    <message>
        <source>Tool params</source>
        <translation>Options de l&apos;outil</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Do apply current changes</source>
        <translation>Appliquer les modifications en cours</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Erreur lors du chargement de l&apos;image depuis l&apos;application hôte</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nuancier&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La palette contient une collection de couleurs fréquemment utilisées. Un clic gauche sur une couleur de la collection en fait la couleur principale. Un clic droit ouvre les réglages de la palette, qui reprennent les fonctions des boutons du bas de la palette.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Show Artistic</source>
        <translation>Afficher les calques artistiques</translation>
    </message>
    <message>
        <source>Show Raster</source>
        <translation>Afficher les calques de pixels</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Double-cliquez pour modifier un raccourci</translation>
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
</TS>
