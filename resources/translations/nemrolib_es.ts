<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opciones de corrección automática de color</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmos</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Mejorar contraste monocromático</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Mejorar contraste por canal</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Colores de destino y recorte</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Recorte de sombras</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Recorte de iluminaciones</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Guardar como predeterminado</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurar valores predeterminados</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Coloración</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Brillo</translation>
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
        <translation>Ajuste preestablecido</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Modo spline</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Modo lápiz</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Hue</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosidad</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rojos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarillos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianes</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azules</translation>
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
        <translation>Ajuste preestablecido</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Niveles de entrada</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Niveles de salida</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Muestra</translation>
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
        <translation>Umbral</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Invert</source>
        <translation>Invertir</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Brillo/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Tono/Saturación</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Equilibrio de color</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Blanco y negro</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>Ajustes</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transición</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Common</comment>
        <translation>Tamaño, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El ancho máximo de una línea trazada con el pincel (en píxeles).</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensidad, %</translation>
    </message>
    <message>
        <source>All_HINT_Strength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La fuerza con que actúa la herramienta. Con valores altos, la tiza traza líneas más gruesas y de bordes más nítidos, y el borrador artístico quita más pintura en cada pasada.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Datos de capa no válidos</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Predeterminado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pulse el botón (o use el atajo Alt+D) para restablecer los ajustes predeterminados de la herramienta.</translation>
    </message>
    <message>
        <source>Spot mode</source>
        <comment>Common</comment>
        <translation>Modo puntos</translation>
    </message>
    <message>
        <source>Mode</source>
        <comment>SpongeTool</comment>
        <translation>Modo</translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de fusión&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Define cómo se funden los trazos del pincel con el fondo. El programa ofrece 16 modos de fusión.</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Runbutton</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ejecutar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el botón para procesar el clon: los bordes del fragmento y su gama de colores se adaptan al nuevo fondo.</translation>
    </message>
    <message>
        <source>Restore data not defined or not valid.</source>
        <translation>No hay datos que restaurar.</translation>
    </message>
    <message>
        <source>Restore data have different color mode.</source>
        <translation>Los datos tienen modos de color distintos.</translation>
    </message>
    <message>
        <source>Restore data have different bit depth.</source>
        <translation>Los datos tienen profundidades de bits distintas.</translation>
    </message>
    <message>
        <source>Need select the all color channels</source>
        <translation>Seleccione todos los canales de color</translation>
    </message>
    <message>
        <source>Sample Size, pixels</source>
        <translation>Tamaño de muestra, px</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_SampleSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño de muestra&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El número de píxeles alrededor de la punta del cuentagotas cuyo promedio da el color elegido. Con el valor mínimo, la zona se reduce a un solo píxel. Un valor mayor sirve para fotos con mucho ruido de color.</translation>
    </message>
    <message>
        <source>Show Sampling Ring</source>
        <translation>Mostrar anillo</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anillo de color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la opción está activada, el cursor del cuentagotas se muestra como un anillo de color con 5 sectores que informa más sobre los colores de la zona. &lt;br&gt;Ayuda a elegir colores con más precisión. Puede elegir el color en el anillo manteniendo pulsada la tecla &lt;b&gt;Ctrl&lt;/b&gt;. </translation>
    </message>
    <message>
        <source>Can&apos;t move empty selection</source>
        <translation>No se puede mover una selección vacía</translation>
    </message>
    <message>
        <source>Can&apos;t move locked selection</source>
        <translation>No se puede mover una selección bloqueada</translation>
    </message>
    <message>
        <source>There are no corresponding colour channels</source>
        <translation>No hay canales de color correspondientes</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>El canal alfa de esta capa está bloqueado.</translation>
    </message>
    <message>
        <source>Auto Select</source>
        <comment>MoveTool</comment>
        <translation>Selección automática</translation>
    </message>
    <message>
        <source>Group</source>
        <comment>MoveTool</comment>
        <translation>Grupo</translation>
    </message>
    <message>
        <source>Layer</source>
        <comment>MoveTool</comment>
        <translation>Capa</translation>
    </message>
    <message>
        <source>Show Bounds</source>
        <comment>MoveTool</comment>
        <translation>Mostrar límites</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Blur</comment>
        <translation>Radio, píxeles</translation>
    </message>
    <message>
        <source>Blur_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distancia alrededor de cada píxel en la que la herramienta suaviza la imagen (en píxeles).</translation>
    </message>
    <message>
        <source>Amount, %</source>
        <comment>Sharpen</comment>
        <translation>Cantidad, %</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Amount</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cantidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La fuerza con que se enfocan los detalles.</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Sharpen</comment>
        <translation>Radio, píxeles</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distancia alrededor de cada píxel en la que la herramienta busca los detalles que enfoca (en píxeles).</translation>
    </message>
    <message>
        <source>This tool support full RGB,CMYK or Lab channel set only</source>
        <translation>Esta herramienta solo admite un juego completo de canales RGB, CMYK o Lab</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Mode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la herramienta satura o desatura los colores.</translation>
    </message>
    <message>
        <source>Range</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Rango</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Common</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El desenfoque de los bordes de la herramienta. Cuanto mayor es el valor, más duro es el borde del pincel.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>SmudgeTool</comment>
        <translation>Intensidad, %</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La intensidad con que se extiende la pintura en el trazo. Cuanto mayor es el valor, más se extiende el color.</translation>
    </message>
    <message>
        <source>Use Color</source>
        <comment>SmudgeTool</comment>
        <translation>Usar color</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_UseColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usar color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La intensidad del color frontal al comienzo de cada trazo. Cuanto mayor es el valor, más vivo es el color al comienzo del trazo. Con cero, el trazo se aplica de forma normal (sin el color frontal).</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Calado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este parámetro difumina los bordes de la selección.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Suavizado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La casilla suaviza los bordes dentados de la selección. ¡Active esta opción &lt;i&gt;antes&lt;/i&gt; de crear una selección!</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desde el centro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La casilla crea la selección (rectángulo o elipse) tomando el punto inicial, bajo el cursor, como centro. Si no, la selección se crea desde una esquina.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Estilo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Puede indicar el tamaño de la selección (para &lt;b&gt;Tamaño fijo&lt;/b&gt; y &lt;b&gt;Proporción fija&lt;/b&gt;).</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anchura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Introduzca la anchura de la selección.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Altura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Introduzca la altura de la selección.</translation>
    </message>
    <message>
        <source>Selection data locked</source>
        <translation>Los datos de la selección están bloqueados</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>¡La capa (o el grupo) es invisible! Para editar esta capa, hágala visible.</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>¡La capa está bloqueada! Para editar la capa, desbloquéela.</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>¡Seleccione una capa ráster!</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Los colores de la capa están bloqueados</translation>
    </message>
    <message>
        <source>Color channel disabled in &apos;Blending Options&apos;</source>
        <translation>Canal de color desactivado en «Opciones de fusión»</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>La máscara de la capa está bloqueada</translation>
    </message>
    <message>
        <source>This tool can&apos;t edit a selection</source>
        <translation>Esta herramienta no puede editar una selección</translation>
    </message>
    <message>
        <source>Can&apos;t changing empty selection</source>
        <translation>No se puede cambiar una selección vacía</translation>
    </message>
    <message>
        <source>Can&apos;t changing locked selection</source>
        <translation>No se puede cambiar una selección bloqueada</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>No hay ninguna capa seleccionada</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Hay más de una capa seleccionada</translation>
    </message>
    <message>
        <source>Artistic tools can&apos;t work on mask</source>
        <translation>Las herramientas artísticas no funcionan sobre una máscara</translation>
    </message>
    <message>
        <source>Layer data has non-artistic type</source>
        <translation>¡Seleccione una capa artística para usar las herramientas artísticas!</translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La opacidad de los trazos del lápiz respecto al color de fondo. Cuanto menor es el valor, más pálidos son los trazos.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>ColorBrush</comment>
        <translation>Tamaño, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El ancho máximo de una línea trazada con el pincel.</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>ColorBrush</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El desenfoque de los bordes de la herramienta. Cuanto mayor es el valor, más duro es el borde del pincel.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>ColorBrush</comment>
        <translation>Espaciado, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Espaciado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distancia entre los elementos de una línea trazada. Al aumentar este parámetro, la línea se compone de una serie de círculos.</translation>
    </message>
    <message>
        <source>ColorBrush_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La opacidad de los trazos del pincel respecto al color de fondo. Cuanto menor es el valor, más pálidos son los trazos.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Eraser</comment>
        <translation>Tamaño, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El ancho máximo de la línea transparente que deja el borrador (en píxeles).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Eraser</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El desenfoque de los bordes de la herramienta. Cuanto mayor es el valor, más duro es el borde del pincel.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Eraser</comment>
        <translation>Espaciado, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Espaciado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distribución de los elementos que forman la línea transparente. Al aumentar este parámetro, la línea se compone de una serie de círculos.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuanto mayor es el valor, más transparente es la línea que deja la herramienta.</translation>
    </message>
    <message>
        <source>Strength Fade, steps</source>
        <comment>Common</comment>
        <translation>Atenuar presión</translation>
    </message>
    <message>
        <source>All_HINT_FadeStrength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Atenuar intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El número de pasos en que se desvanece la intensidad del trazo; 0 significa sin atenuación.</translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La permeabilidad de los trazos respecto al color de fondo. Este parámetro fija la opacidad de la pintura aplicada: con valores bajos, el color de las gotas es más claro y se mezcla más con el color de fondo.</translation>
    </message>
    <message>
        <source>Drop Density</source>
        <comment>SprayTool</comment>
        <translation>Densidad de gotas</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densidad de gotas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La cantidad de puntos de un trazo. Con valores altos, el aerosol es más denso. </translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>SprayTool</comment>
        <translation>Tamaño de gota</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño de gota&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El diámetro de cada gota. Las gotas grandes se unen en una línea irregular de bordes ásperos. </translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>SprayTool</comment>
        <translation>Intensidad</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La intensidad del color de las gotas en un trazo. A medida que se rocían, las gotas interactúan más entre sí. Cuanto menor es el valor, más pálida es la pintura.</translation>
    </message>
    <message>
        <source>Color Sampling</source>
        <comment>Eraser</comment>
        <translation>Muestreo de color</translation>
    </message>
    <message>
        <source>Eraser_HINT_Sampling</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Muestreo de color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Con la casilla desactivada, la herramienta borra píxeles de todos los colores. Actívela para borrar solo ciertos colores de fondo: al hacer clic, el borrador toma una muestra del color y la usa.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <comment>Eraser</comment>
        <translation>Tolerancia</translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerancia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ajusta (reduce o amplía) la zona que se borra. Con valores bajos, la herramienta borra colores parecidos al píxel en el que hace clic. Cuanto mayor es el valor, más amplia es la gama de colores borrados.</translation>
    </message>
    <message>
        <source>Opacity, %</source>
        <comment>Common</comment>
        <translation>Opacidad, %</translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La opacidad de los trazos respecto al color del fondo. Este parámetro fija la opacidad del color con que se traza la línea: con valores bajos, la línea es más pálida y se mezcla más con el color del fondo.</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Relleno, %</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Relleno&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La densidad de la pintura en un solo trazo. Al superponer trazos, la pintura se vuelve más densa. Con valores bajos, el color de los trazos es más débil. Al 100 %, el pincel traza con la densidad completa del color elegido.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Common</comment>
        <translation>Espaciado, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Espaciado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La distribución de los elementos que forman la línea trazada. Al aumentar este parámetro, la línea se compone de una serie de círculos.</translation>
    </message>
    <message>
        <source>Aspect, %</source>
        <comment>Common</comment>
        <translation>Aspecto, %</translation>
    </message>
    <message>
        <source>All_HINT_Aspect</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aspecto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El aplanamiento de la punta. Con 1 la herramienta se aplana en una línea, con 100 es un círculo y con valores intermedios una elipse.</translation>
    </message>
    <message>
        <source>Angle, degree</source>
        <comment>Common</comment>
        <translation>Ángulo, °</translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ángulo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El ángulo de giro del pincel (en grados, 0-180).</translation>
    </message>
    <message>
        <source>Is Ellipse</source>
        <comment>Common</comment>
        <translation>Pincel redondo</translation>
    </message>
    <message>
        <source>All_HINT_Ellipse</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elipse&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La punta del pincel es una elipse en vez de un círculo.</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Common</comment>
        <translation>Ruido</translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ruido&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La opción añade ruido a un pincel de borde suave. Con una &lt;b&gt;Dureza&lt;/b&gt; baja y un &lt;b&gt;Espaciado&lt;/b&gt; alto se obtiene más ruido</translation>
    </message>
    <message>
        <source>Auto Repeat</source>
        <comment>Common</comment>
        <translation>Repetición automática</translation>
    </message>
    <message>
        <source>All_HINT_AutoRepeate</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Repetición automática&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mientras se mantiene el botón pulsado sin moverlo, el pincel sigue pintando en el mismo lugar.</translation>
    </message>
    <message>
        <source>Opacity Fade, steps</source>
        <comment>Common</comment>
        <translation>Atenuar opacidad</translation>
    </message>
    <message>
        <source>All_HINT_FadeOpacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Atenuar opacidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El número de pasos en que se desvanece la opacidad del trazo; 0 significa sin atenuación.</translation>
    </message>
    <message>
        <source>Fill Fade, steps</source>
        <comment>Common</comment>
        <translation>Atenuar relleno</translation>
    </message>
    <message>
        <source>All_HINT_FadeFill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Atenuar relleno&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El número de pasos en que se desvanece el relleno del trazo; 0 significa sin atenuación.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HistoryBrush</comment>
        <translation>Tamaño, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El ancho máximo de una línea trazada con el pincel (en píxeles).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>HistoryBrush</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El desenfoque de los bordes de la herramienta. Cuanto mayor es el valor, más duro es el borde del pincel.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El grado de restauración al estado original. Con valores bajos hay menos restauración y más mezcla con el efecto; al 100 % la imagen original se restaura más completamente.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>CloneStamp</comment>
        <translation>Tamaño, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El diámetro de la fuente usada para clonar (en píxeles).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>CloneStamp</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El desenfoque de los bordes del fragmento. Cuanto mayor es el valor, menos se mezcla el borde del fragmento con el fondo.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La opacidad del fragmento respecto al fondo. Cuanto menor es el valor, más pálido es el fragmento.</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>CloneStamp</comment>
        <translation>Alineado</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alineado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Con la casilla activada se crea un único clon con la información alrededor de la fuente elegida: cada vez que pulsa el botón izquierdo, el clon se toma de la zona correspondiente. 
&lt;br&gt;Con la casilla desactivada, cada vez que suelta el botón, el cursor vuelve a la misma zona de origen.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HealingBrush</comment>
        <translation>Tamaño, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HealingBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El diámetro de la fuente usada para clonar (en píxeles).</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>HealingBrush</comment>
        <translation>Alineado</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alineado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Con la casilla activada se crea un único clon con la información alrededor de la fuente elegida: cada vez que pulsa el botón izquierdo, el clon se toma de la zona correspondiente. 
&lt;br&gt;Con la casilla desactivada, cada vez que suelta el botón, el cursor vuelve a la misma zona de origen.</translation>
    </message>
    <message>
        <source>Horizontal Flip</source>
        <comment>CloneStamp</comment>
        <translation>Voltear horizontal</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipHor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Voltear horizontal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Al activar la casilla, el clon se refleja sobre el eje vertical, es decir, se intercambian sus lados izquierdo y derecho.</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <comment>CloneStamp</comment>
        <translation>Voltear vertical</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipVert</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Voltear vertical&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Al activar la casilla, el clon se invierte de arriba abajo.</translation>
    </message>
    <message>
        <source>Scaling, %</source>
        <comment>CloneStamp</comment>
        <translation>Escala, %</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Scaling</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Escala&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El tamaño del clon respecto al fragmento original.</translation>
    </message>
    <message>
        <source>Artistic Cloning</source>
        <comment>HealingBrush</comment>
        <translation>Clonación artística</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Artistic</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Clonación artística (modo CA)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La casilla desactiva temporalmente la adaptación del clon al fondo. Es útil al clonar desde una imagen grande o al componer un clon con varias partes de una imagen. Para quitar una parte del clon, pulse &lt;b&gt;Ctrl&lt;/b&gt; en Windows, &lt;b&gt;Cmd&lt;/b&gt; en Macintosh. 
El clon se procesa automáticamente al desactivar la casilla.</translation>
    </message>
    <message>
        <source>Select an image source: hold down the Alt-key and then click on the area.</source>
        <translation>Elija una fuente de imagen: mantenga pulsada la tecla Alt y haga clic en la zona.</translation>
    </message>
    <message>
        <source>Source data has been moved, deleted or resized
(needs mark the reference point again).</source>
        <translation>Los datos de origen han cambiado o se han eliminado. ¡Elija un nuevo punto de referencia!</translation>
    </message>
    <message>
        <source>Source and current data have different color mode.</source>
        <translation>Modos de color distintos.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nueva</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Restar</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersecar</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nueva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Al crear una selección nueva, la selección anterior desaparece.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Añadir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selección crece con los nuevos fragmentos.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo quita una parte de la selección.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersecar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo conserva solo la zona común de las selecciones.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Midtones</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Medios tonos</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Iluminaciones</translation>
    </message>
    <message>
        <source>Range:</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Rango:</translation>
    </message>
    <message>
        <source>Saturate</source>
        <comment>SpongeTool</comment>
        <translation>Saturar</translation>
    </message>
    <message>
        <source>Desaturate</source>
        <comment>SpongeTool</comment>
        <translation>Desaturar</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>SpongeTool</comment>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánto aclara el pincel la imagen en una pasada.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánto oscurece el pincel la imagen en una pasada.</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánto cambia el pincel la saturación en una pasada.</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rango&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los tonos que aclara el pincel: sombras, medios tonos o iluminaciones.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rango&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los tonos que oscurece el pincel: sombras, medios tonos o iluminaciones.</translation>
    </message>
    <message>
        <source>To change its transparency, duplicate the layer: the copy can be unlocked.</source>
        <translation>Para cambiar su transparencia, duplique la capa: la copia se puede desbloquear.</translation>
    </message>
    <message>
        <source>There are no suitable layers for moving</source>
        <translation>No hay capas que se puedan mover</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Calado</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Desde el centro</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporción fija</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Tamaño fijo</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty selection</source>
        <translation>No se puede transformar una selección vacía.</translation>
    </message>
    <message>
        <source>Can&apos;t transform locked selection</source>
        <translation>No se puede transformar una selección bloqueada. Desbloquéela.</translation>
    </message>
    <message>
        <source>Invalid transform image mode</source>
        <translation>La imagen completa solo se puede girar o voltear.</translation>
    </message>
    <message>
        <source>Layer move locked</source>
        <translation>¡El movimiento de la capa está bloqueado! Para transformarla, desbloquéela.</translation>
    </message>
    <message>
        <source>Group contains locked layer</source>
        <translation>El grupo contiene una capa bloqueada.</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty layer</source>
        <translation>No se puede transformar una capa vacía.</translation>
    </message>
    <message>
        <source>Layer mask move locked</source>
        <translation>La máscara de capa no se puede mover: la capa no tiene máscara o su movimiento está bloqueado.</translation>
    </message>
    <message>
        <source>There are no suitable layers for transform</source>
        <translation>Ninguna de las capas elegidas se puede transformar.</translation>
    </message>
</context>
<context>
    <name>BrushesArtistic</name>
    <message>
        <source>Drop Density</source>
        <comment>OilGun</comment>
        <translation>Densidad de gotas</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropDensity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densidad de gotas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La densidad de gotas en toda la superficie de un trazo. Con valores altos se lanzan más gotas.</translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>OilGun</comment>
        <translation>Tamaño de gota</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño de gota&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El diámetro de cada gota. Las gotas grandes se unen en una línea irregular de bordes ásperos.</translation>
    </message>
    <message>
        <source>Relief, %</source>
        <comment>Common</comment>
        <translation>Relieve, %</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Relleno, %</translation>
    </message>
    <message>
        <source>All_HINT_Relief</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Relieve&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La prominencia de la huella de las cerdas y del relieve de la pintura.</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Relleno&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La densidad de la pintura en un solo trazo. Con valores bajos, el trazo deja una pintura más fina.</translation>
    </message>
    <message>
        <source>Paint Reserve, %</source>
        <comment>Common</comment>
        <translation>Reserva de pintura, %</translation>
    </message>
    <message>
        <source>All_HINT_PaintReserve</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reserva de pintura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La longitud de un trazo hasta que se acaba la pintura. Más allá, el pincel deja un trazo en relieve y desvaído.</translation>
    </message>
    <message>
        <source>Color Mixing</source>
        <comment>Common</comment>
        <translation>Mezcla de colores</translation>
    </message>
    <message>
        <source>All_HINT_ColorMixing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mezcla de colores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Activada, los trazos están húmedos y se mezclan con la pintura húmeda que cruzan. Desactivada, la pintura se seca y no se mezcla.</translation>
    </message>
    <message>
        <source>Pen Tilt, %</source>
        <comment>Common</comment>
        <translation>Inclinación, %</translation>
    </message>
    <message>
        <source>All_HINT_Tilting</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Inclinación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La inclinación del lápiz: un borde de la línea es más débil que el otro.</translation>
    </message>
    <message>
        <source>Granularity, %</source>
        <comment>Common</comment>
        <translation>Grano, %</translation>
    </message>
    <message>
        <source>All_HINT_Granular</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Grano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ruido de grano en la línea; se nota sobre todo con un relleno bajo.</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Red</source>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cian</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosidad</translation>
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
        <translation>Máscara</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selección</translation>
    </message>
</context>
<context>
    <name>ChannelsComponent</name>
    <message>
        <source>Clear Alpha</source>
        <translation>Borrar alfa</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleccionar</translation>
    </message>
    <message>
        <source>Inverse Selection</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation>Eliminar máscara</translation>
    </message>
    <message>
        <source>Apply Mask</source>
        <translation>Aplicar máscara</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Añadir máscara a la selección</translation>
    </message>
    <message>
        <source>Exclude Mask form Selection</source>
        <translation>Restar máscara de la selección</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Intersecar máscara con la selección</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Selección a máscara (mostrar)</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Selección a máscara (ocultar)</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Añadir alfa a la selección</translation>
    </message>
    <message>
        <source>Exclude Alpha form Selection</source>
        <translation>Restar alfa de la selección</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Intersecar alfa con la selección</translation>
    </message>
    <message>
        <source>HINT_DrawDirect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Escala de grises&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawDirect3Map</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trimap&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Un trimap es una imagen en escala de grises con solo tres colores (negro: transparente, gris: semitransparente, blanco: opaco).</translation>
    </message>
    <message>
        <source>HINT_DrawMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Resaltado en rojo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawInvertedQuickMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rojo invertido&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnBack</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondo negro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnWhite</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondo blanco&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Draw Direct</source>
        <translation>Escala de grises</translation>
    </message>
    <message>
        <source>Draw Direct 3 Map</source>
        <translation>Trimap</translation>
    </message>
    <message>
        <source>Draw Mask</source>
        <translation>Resaltado en rojo</translation>
    </message>
    <message>
        <source>Draw Inverted Mask</source>
        <translation>Rojo invertido</translation>
    </message>
    <message>
        <source>Draw On Back</source>
        <translation>Fondo negro</translation>
    </message>
    <message>
        <source>Draw On White</source>
        <translation>Fondo blanco</translation>
    </message>
    <message>
        <source>Channel Visiblility</source>
        <translation>Visibilidad del canal</translation>
    </message>
    <message>
        <source>HINT_ChannelVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Visibilidad del canal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use el indicador de visibilidad para ocultar o mostrar el canal.</translation>
    </message>
    <message>
        <source>Channel Draw Mode</source>
        <translation>Modo de visualización del canal</translation>
    </message>
    <message>
        <source>HINT_ChannelDrawMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de visualización del canal alfa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Puede ajustar el modo de visualización del canal alfa en el menú emergente.</translation>
    </message>
    <message>
        <source>Channel Thumbnail</source>
        <translation>Miniatura del canal</translation>
    </message>
    <message>
        <source>HINT_ChannelThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura del canal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A la izquierda del nombre de un canal hay un indicador de visibilidad y una miniatura que muestra todos los cambios hechos en ese canal. </translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Nombre del canal</translation>
    </message>
    <message>
        <source>HINT_ChannelName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nombre del canal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El nombre del canal. Haga clic en él para editar solo ese canal.</translation>
    </message>
</context>
<context>
    <name>ColorComponentMenu</name>
    <message>
        <source>Grayscale</source>
        <translation>Escala de grises</translation>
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
        <translation>Seleccionar color</translation>
    </message>
    <message>
        <source>Web Colors #</source>
        <translation>Colores web #</translation>
    </message>
    <message>
        <source>Custom colors</source>
        <translation>Colores personalizados</translation>
    </message>
    <message>
        <source>Add to Custom Colors</source>
        <translation>Añadir a colores personalizados</translation>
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
        <translation>Gris</translation>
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
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canales</translation>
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
        <translation>Fusionar si</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta capa</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Capa subyacente</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pasar</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Disolver</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Oscurecer</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicar</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Subexponer color</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aclarar</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Trama</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Sobreexponer color</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Sobreexposición lineal</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Superponer</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz fuerte</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusión</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Restar</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividir</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Cargar imagen desde archivo</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cargar imagen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carga una imagen desde un archivo.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Guardar la imagen final en un archivo</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar imagen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda la imagen final en un archivo.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir la imagen final</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imprimir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imprime la imagen final.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ayuda&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre las páginas de ayuda del programa. Pulse &lt;b&gt;F1&lt;/b&gt; para abrirlas rápidamente.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Acerca del programa</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Acerca de&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra el nombre, la versión y el fabricante del programa.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar el resultado a la imagen</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aplica el resultado a la imagen de la aplicación anfitriona y cierra la ventana. Pulse &lt;b&gt;Ctrl+S&lt;/b&gt; para aplicar rápidamente.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferencias&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre las preferencias del programa: idioma, estilo, escala de la interfaz, sugerencias y atajos de teclado.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ejecutar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ejecuta el procesamiento.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deshacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deshace el último cambio. Pulse &lt;b&gt;Ctrl+Z&lt;/b&gt; para deshacer rápidamente.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rehacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rehace el cambio deshecho. Pulse &lt;b&gt;Ctrl+Y&lt;/b&gt; para rehacer rápidamente.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Procesamiento por lotes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Procesa varios archivos a la vez.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Compartir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Publica la imagen en un servicio web.</translation>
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
        <translation>Proporción</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Arriba</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Abajo</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Color de protección</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Color de fuente</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacidad:</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Sin restricción</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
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
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Capa %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation> ¿Eliminar el grupo «%1» y su contenido, o solo el grupo?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Grupo y contenido</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Solo el grupo</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Punto de control %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selección %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espacio de color incompatible</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>El nombre de ajuste preestablecido «%1» está reservado</translation>
    </message>
    <message>
        <source>Crop the image?</source>
        <translation>¿Recortar la imagen?</translation>
    </message>
    <message>
        <source>Delete Cropped Area</source>
        <translation>Eliminar zona recortada</translation>
    </message>
    <message>
        <source>Hide Cropped Area</source>
        <translation>Ocultar zona recortada</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Espacio de trabajo no definido</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espacio de trabajo en transacción</translation>
    </message>
    <message>
        <source>Shape Transform</source>
        <translation>Transformación de forma</translation>
    </message>
    <message>
        <source>Selection bound box doesn&apos;t contain any pixels</source>
        <translation>El cuadro de la selección no contiene ningún píxel</translation>
    </message>
    <message>
        <source>Text Layer is empty</source>
        <translation>La capa de texto está vacía</translation>
    </message>
    <message>
        <source>Convert to Free Text</source>
        <translation>Convertir en texto libre</translation>
    </message>
    <message>
        <source>Convert to Paragraph Text</source>
        <translation>Convertir en texto de párrafo</translation>
    </message>
    <message>
        <source>Apply the transformation?</source>
        <translation>¿Aplicar la transformación?</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Trim Alpha</source>
        <translation>Recortar por alfa</translation>
    </message>
    <message>
        <source>Trim Selection</source>
        <translation>Recortar por selección</translation>
    </message>
    <message>
        <source>Top Left Color</source>
        <translation>Color superior izquierdo</translation>
    </message>
    <message>
        <source>Right Bottom Color</source>
        <translation>Color inferior derecho</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Eliminar el ajuste preestablecido personalizado</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Guardar el ajuste preestablecido personalizado</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Cancelar el guardado del ajuste preestablecido personalizado</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recortar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta corta partes de la imagen para eliminar zonas no deseadas, mejorar el encuadre o convertir un rectángulo en un cuadrado y viceversa.</translation>
    </message>
    <message>
        <source>HINT_TextTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Texto &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El texto se añade como bloque en un cuadro delimitador o como línea escrita libremente.</translation>
    </message>
    <message>
        <source>HINT_Transform</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transformar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escala, gira, sesga o mueve la capa activa o la selección. Arrastre los tiradores o escriba los valores en la barra superior; pulse &lt;b&gt;Intro&lt;/b&gt; para aplicar o &lt;b&gt;Esc&lt;/b&gt; para cancelar.</translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aerógrafo artístico (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pulveriza la pintura no en una línea continua sino en gotas con relieve dispersas a lo largo del trazo.</translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borrador artístico (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Borra en la capa artística seleccionada: cambia la transparencia de los píxeles y elimina el relieve de la pintura.</translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tiza (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traza líneas suaves y texturadas de bordes porosos.</translation>
    </message>
    <message>
        <source>HINT_ArtBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel al óleo (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinta trazos con relieve. Las cerdas llevan su propia pintura, se secan a lo largo del trazo y recogen la pintura húmeda que cruzan.</translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rodillo (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deja trazos planos y porosos cuya densidad varía a lo largo de la línea.</translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rotulador (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traza líneas suaves y translúcidas con pintura que fluye sin cesar.</translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápiz artístico (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traza líneas de bordes nítidos y aplica la tinta sin relieve.</translation>
    </message>
    <message>
        <source>HINT_Eyedropper</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cuentagotas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El cuentagotas toma un color de la imagen, que pasa a ser el color principal de la paleta &lt;b&gt;Color&lt;/b&gt;. Si mueve el cuentagotas con la tecla &lt;b&gt;Mayús&lt;/b&gt; pulsada, toma el promedio de todos los píxeles del recorrido del cursor. Pulse &lt;b&gt;I&lt;/b&gt; para acceder rápidamente a él. </translation>
    </message>
    <message>
        <source>HINT_BlurTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desenfocar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta suaviza la imagen donde pinta. Para acceder rápidamente a ella y alternar entre &lt;b&gt;Desenfocar&lt;/b&gt;, &lt;b&gt;Enfocar&lt;/b&gt; y &lt;b&gt;Dedo&lt;/b&gt;, pulse &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SharpenTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enfocar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta hace más nítidos los detalles de la imagen donde pinta. Para acceder rápidamente a ella y alternar entre &lt;b&gt;Desenfocar&lt;/b&gt;, &lt;b&gt;Enfocar&lt;/b&gt; y &lt;b&gt;Dedo&lt;/b&gt;, pulse &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_DodgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobreexponer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta aclara la imagen donde pinta. Para acceder rápidamente a ella y alternar entre &lt;b&gt;Sobreexponer&lt;/b&gt;, &lt;b&gt;Subexponer&lt;/b&gt; y &lt;b&gt;Esponja&lt;/b&gt;, pulse &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_BurnTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexponer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta oscurece la imagen donde pinta. Para acceder rápidamente a ella y alternar entre &lt;b&gt;Sobreexponer&lt;/b&gt;, &lt;b&gt;Subexponer&lt;/b&gt; y &lt;b&gt;Esponja&lt;/b&gt;, pulse &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SpongeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esponja&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta aumenta o reduce la saturación del color donde pinta. Para acceder rápidamente a ella y alternar entre &lt;b&gt;Sobreexponer&lt;/b&gt;, &lt;b&gt;Subexponer&lt;/b&gt; y &lt;b&gt;Esponja&lt;/b&gt;, pulse &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SmudgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dedo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta mezcla los colores desplazando los píxeles, como un dedo que pasa por pintura fresca. Para acceder rápidamente a ella y alternar entre &lt;b&gt;Desenfocar&lt;/b&gt;, &lt;b&gt;Enfocar&lt;/b&gt; y &lt;b&gt;Dedo&lt;/b&gt;, pulse &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_ColorPencil</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápiz &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta traza líneas a mano alzada de bordes duros. Pulse &lt;b&gt;P&lt;/b&gt; para acceder rápidamente a ella. </translation>
    </message>
    <message>
        <source>HINT_ColorBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El pincel traza líneas a mano alzada de bordes suaves. Pulse &lt;b&gt;B&lt;/b&gt; para acceder rápidamente a él. </translation>
    </message>
    <message>
        <source>HINT_Eraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borrador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El borrador modifica la transparencia de la imagen. Al guardar, no elija formatos sin transparencia (por ejemplo JPEG): las zonas transparentes se sustituirán por blanco. Pulse &lt;b&gt;E&lt;/b&gt; para acceder rápidamente a esta herramienta y alternar entre &lt;b&gt;Borrador&lt;/b&gt; y &lt;b&gt;Pincel de historia&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SprayTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt; Aerógrafo &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta imita la pintura pulverizada sobre una imagen. No aplica la pintura en una capa continua sino en gotitas dispersas a lo largo del trazo. Pulse &lt;b&gt;A&lt;/b&gt; para acceder rápidamente a ella. </translation>
    </message>
    <message>
        <source>HINT_MoveTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Herramienta Mover&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta mueve las capas activas, los píxeles seleccionados y las guías. Pulse &lt;b&gt;M&lt;/b&gt; para acceder rápidamente a ella.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Herramienta Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arrastre la imagen para ver otras partes. Haga doble clic en el botón de la herramienta para encajar la imagen en la ventana. Pulse &lt;b&gt;Alt+H&lt;/b&gt; para acceder rápidamente a ella; mantenga pulsada la &lt;b&gt;barra espaciadora&lt;/b&gt; para usarla mientras otra herramienta está activa.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Herramienta Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en la imagen para acercar y Alt+clic para alejar. Haga doble clic en el botón de la herramienta para ver la imagen al 100 %. Pulse &lt;b&gt;Z&lt;/b&gt; para acceder rápidamente a ella.</translation>
    </message>
    <message>
        <source>HINT_HistoryBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel de historia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El pincel restaura una zona de la imagen a su estado original.</translation>
    </message>
    <message>
        <source>HINT_CloneStamp</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tampón de clonar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta clona una parte de la imagen conservando la paleta de colores, las sombras, las texturas, la iluminación y las demás características de la parte clonada. Pulse &lt;b&gt;S&lt;/b&gt; para acceder rápidamente a ella. &lt;br&gt;Para definir la fuente, mantenga pulsada la tecla &lt;b&gt;Alt&lt;/b&gt; en Windows, &lt;b&gt;Opción&lt;/b&gt; en Macintosh, y haga clic en la zona que quiere clonar.  </translation>
    </message>
    <message>
        <source>HINT_VelantheBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Velanthe Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta copia un fragmento de la imagen adaptando el clon a la paleta de colores, el tono, la textura, etc. del nuevo fondo. Pulse &lt;b&gt;H&lt;/b&gt; para acceder rápidamente a ella. &lt;br&gt;Para definir la fuente, mantenga pulsada la tecla &lt;b&gt;Alt&lt;/b&gt; en Windows, &lt;b&gt;Opción&lt;/b&gt; en Macintosh, y haga clic en la zona que quiere clonar. </translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Marco rectangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta selecciona zonas rectangulares y cuadradas. Arrastre con el botón izquierdo del ratón sobre la zona que quiere seleccionar.</translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Marco elíptico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta selecciona zonas elípticas o circulares. Arrastre con el botón izquierdo del ratón sobre la zona que quiere seleccionar.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lazo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La herramienta crea selecciones a mano alzada. Arrastre para dibujar una línea de selección alrededor de un objeto. Al soltar el botón izquierdo, el contorno se cierra y el último punto se une al primero.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lazo poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La herramienta crea una selección con segmentos rectos. Mueva el cursor y haga clic en cada punto: el programa traza automáticamente una recta entre dos puntos. Para cerrar el contorno, lleve el cursor al primer punto o haga doble clic en el último.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Read error!</source>
        <translation>¡Error de lectura!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>¡Error de posicionamiento!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>¡Error de escritura!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>¡Archivo dañado!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>¡Espacio de color no admitido!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado por el usuario</translation>
    </message>
    <message>
        <source>The camera colour matrix is missing</source>
        <translation>Falta la matriz de color de la cámara</translation>
    </message>
    <message>
        <source>The colour filter pattern of the raw data is not supported</source>
        <translation>El patrón del filtro de color de los datos en bruto no se admite</translation>
    </message>
    <message>
        <source>The pixel aspect of the raw image is out of range</source>
        <translation>La proporción de píxel de la imagen en bruto está fuera de rango</translation>
    </message>
    <message>
        <source>The white level of the raw data is out of range</source>
        <translation>El nivel de blanco de los datos en bruto está fuera de rango</translation>
    </message>
    <message>
        <source>The tone curve of the camera is not valid</source>
        <translation>La curva tonal de la cámara no es válida</translation>
    </message>
    <message>
        <source>The raw data has too few black levels</source>
        <translation>Los datos en bruto tienen muy pocos niveles de negro</translation>
    </message>
    <message>
        <source>The linearization table is empty</source>
        <translation>La tabla de linealización está vacía</translation>
    </message>
    <message>
        <source>The tone curve is empty</source>
        <translation>La curva tonal está vacía</translation>
    </message>
    <message>
        <source>The raw image lacks the channels of its colour matrix</source>
        <translation>A la imagen en bruto le faltan los canales de su matriz de color</translation>
    </message>
    <message>
        <source>The colour matrix does not fit the raw image</source>
        <translation>La matriz de color no corresponde a la imagen en bruto</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compresión no admitida: %1</translation>
    </message>
    <message>
        <source>Progressive JPEG compression in TIFF files is not supported</source>
        <translation>La compresión JPEG progresiva en archivos TIFF no es compatible</translation>
    </message>
    <message>
        <source>Lossless JPEG compression in TIFF files is not supported</source>
        <translation>La compresión JPEG sin pérdida en archivos TIFF no es compatible</translation>
    </message>
    <message>
        <source>Arithmetic-coded JPEG compression in TIFF files is not supported</source>
        <translation>La compresión JPEG con codificación aritmética en archivos TIFF no es compatible</translation>
    </message>
    <message>
        <source>Hierarchical JPEG compression in TIFF files is not supported</source>
        <translation>La compresión JPEG jerárquica en archivos TIFF no es compatible</translation>
    </message>
    <message>
        <source>Unsupported opcode: %1</source>
        <translation>Código de operación no admitido: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>¡Profundidad de bits no admitida!</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>¡No se puede crear DngFileStruct!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Excepción desconocida</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>No se puede abrir el archivo</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de archivo incorrecto</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>¡El archivo es secuencial!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>BigTIFF files are not supported</source>
        <translation>Los archivos BigTIFF no se admiten</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>¡No se puede crear JpegFileStruct!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>¡Error de CRC!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>¡Tamaño de bloque no válido!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>¡Lectura más allá del final del archivo!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>¡Falta el bloque «IDAT»!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>¡Falta el bloque «IEND»!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>¡La anchura de la imagen es cero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>¡La altura de la imagen es cero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>¡Profundidad de bits no válida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>¡Tipo de color no válido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>¡Método de compresión desconocido!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>¡Método de filtro desconocido!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>¡Método de entrelazado desconocido!</translation>
    </message>
    <message>
        <source>Invalid bit depth for the color type!</source>
        <translation>¡Profundidad de bits no válida para el tipo de color!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>¡La imagen es demasiado grande!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>¡Tamaño de paleta no válido!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Error de lectura</translation>
    </message>
    <message>
        <source>Bad image size!</source>
        <translation>¡Tamaño de imagen incorrecto!</translation>
    </message>
    <message>
        <source>Too many layers!</source>
        <translation>¡Demasiadas capas!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>¡No se puede crear PsdFileStruct!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>¡Etiqueta incorrecta!</translation>
    </message>
    <message>
        <source>Can not create %1!</source>
        <translation>¡No se puede crear %1!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>¡Etiqueta TIFF incorrecta!</translation>
    </message>
    <message>
        <source>Exif</source>
        <translation>Exif</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>¡No se puede crear TiffFileStruct!</translation>
    </message>
    <message>
        <source>Image too large</source>
        <translation>Imagen demasiado grande</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, which TIFF cannot hold</source>
        <translation>El archivo superaría los 4 GiB, que TIFF no puede contener</translation>
    </message>
    <message>
        <source>The transparency was composited onto white.</source>
        <translation>La transparencia se ha combinado sobre blanco.</translation>
    </message>
    <message>
        <source>%1-bit JPEG is not supported</source>
        <translation>No se admite JPEG de %1 bits</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Memoria insuficiente</translation>
    </message>
    <message>
        <source>Lossless JPEG is not supported</source>
        <translation>El JPEG sin pérdida no es compatible</translation>
    </message>
    <message>
        <source>Hierarchical JPEG is not supported</source>
        <translation>El JPEG jerárquico no es compatible</translation>
    </message>
    <message>
        <source>neither a regular file, a character device nor a FIFO</source>
        <translation>no es un archivo normal, un dispositivo de caracteres ni un FIFO</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than its data can back</source>
        <translation>El archivo JPEG tiene más barridos de los que sus datos pueden respaldar</translation>
    </message>
    <message>
        <source>Comments past the first %1 were left out (%2 more)</source>
        <translation>Se omitieron los comentarios después de los primeros %1 (%2 más)</translation>
    </message>
    <message>
        <source>The extended XMP data were left out</source>
        <translation>Se omitieron los datos XMP extendidos</translation>
    </message>
    <message>
        <source>Metadata of tags this program does not know was left out: %1</source>
        <translation>Se omitieron los metadatos de etiquetas que este programa no conoce: %1</translation>
    </message>
    <message>
        <source>The camera&apos;s maker note was left out: its offsets point into the camera&apos;s own file</source>
        <translation>Se omitió la nota del fabricante de la cámara: sus desplazamientos apuntan al archivo propio de la cámara</translation>
    </message>
    <message>
        <source>Metadata that EXIF has no place for was left out: %1</source>
        <translation>Se han omitido los metadatos que no caben en EXIF: %1</translation>
    </message>
    <message>
        <source>Metadata that this writer does not write into PNG files was left out: %1</source>
        <translation>Se omitieron los metadatos que este programa no escribe en archivos PNG: %1</translation>
    </message>
    <message>
        <source>The blending ranges of single channels of the layer &quot;%1&quot; were left out.</source>
        <translation>Se omitieron los rangos de fusión de los canales individuales de la capa &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The vector mask of the layer &quot;%1&quot; was left out.</source>
        <translation>Se omitió la máscara vectorial de la capa &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The damaged text of the text layer &quot;%1&quot; was left out.</source>
        <translation>Se omitió el texto dañado de la capa de texto &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than the %1 it may have</source>
        <translation>El archivo JPEG tiene más barridos que los %1 permitidos</translation>
    </message>
    <message>
        <source>%1 files hold at most %2 pixels a side</source>
        <translation>Los archivos %1 admiten como máximo %2 píxeles por lado</translation>
    </message>
    <message>
        <source>PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000</source>
        <translation>Los archivos PSD admiten como máximo 30.000 píxeles por lado; los PSB hasta 300.000</translation>
    </message>
    <message>
        <source>The sensor data are missing: %1 bytes for %2 x %3 samples</source>
        <translation>Faltan los datos del sensor: %1 bytes para %2 x %3 muestras</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; block of the layer &quot;%2&quot; was skipped.</source>
        <translation>Se omitió el bloque dañado &apos;%1&apos; de la capa &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Metadata too large for a JPEG segment was left out: %1</source>
        <translation>Se han omitido los metadatos demasiado grandes para un segmento JPEG: %1</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Miniatura</translation>
    </message>
    <message>
        <source>The colour profile is larger than a JPEG file holds and was left out</source>
        <translation>El perfil de color es mayor de lo que cabe en un archivo JPEG y se ha omitido</translation>
    </message>
    <message>
        <source>The colour profile is one of another colour space (%1) than the image&apos;s (%2); it was left out.</source>
        <translation>El perfil de color pertenece a otro espacio de color (%1) que el de la imagen (%2); se ha omitido.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit images without alpha: the image is written uncompressed instead</source>
        <translation>La compresión JPEG solo admite imágenes de 8 bits sin alfa: la imagen se escribe sin comprimir</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; chunk was skipped.</source>
        <translation>Se ha omitido el bloque «%1» dañado.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit Gray, RGB and CMYK images without alpha: the image was written with Deflate compression instead</source>
        <translation>La compresión JPEG solo admite imágenes de 8 bits en escala de grises, RGB y CMYK sin alfa: la imagen se ha escrito con compresión Deflate</translation>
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
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La paleta Historia muestra la lista de todos los cambios hechos en un archivo. Al hacer clic en un elemento de la lista, el archivo vuelve a un estado anterior.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imagen original&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La miniatura de la imagen original. Junto a la miniatura se ve la información del archivo: nombre, tamaño (en píxeles), modo de color, perfil, fecha y hora de creación.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Información del archivo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Información del archivo: nombre, tamaño (en píxeles), modo de color, perfil y fecha de creación.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historia de cambios&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La historia de cambios es lineal: si vuelve a un estado intermedio y aplica una acción, todas las acciones posteriores de la lista se eliminan para siempre, salvo los puntos de control (que se colocan al principio de la lista). Elegir &lt;b&gt;Abrir&lt;/b&gt; en la lista devuelve el archivo a su estado inicial.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Crear documento nuevo</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Crear punto de control</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Eliminar estados</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Contraer grupo</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deshacer/rehacer estado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón alterna entre dos estados de la lista. </translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salir del modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sale del modo &lt;b&gt;Clonación artística&lt;/b&gt; sin aplicar los cambios.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imagen nueva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Punto de control&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El punto de control conserva el estado actual de la imagen sin guardar la historia de sus cambios. Para cambiar el nombre de un punto de control, haga doble clic en su nombre, escriba el nuevo y pulse &lt;b&gt;Intro&lt;/b&gt; en Windows, &lt;b&gt;Retorno&lt;/b&gt; en Mac.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar estados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Al hacer clic en este botón se eliminan todos los estados por debajo del seleccionado y todos los puntos de control pasan al principio de la lista. Si hay un punto de control seleccionado, se elimina ese punto.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contraer grupo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón reúne todos los cambios en un solo estado y elimina la historia propia de cada elemento. Después, los elementos de un grupo ya no se pueden editar por separado.</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Documento nuevo</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Crear instantánea</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Contraer</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Después</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Antes</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Effects</source>
        <translation>Efectos</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Superposición de color</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra paralela</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interior</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satinado</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Resplandor exterior</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Resplandor interior</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Trazo</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Bisel</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Bajorrelieve</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Capas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Las capas de la imagen, la superior primero. Haga clic en una capa para activarla, en el ojo para ocultarla o mostrarla, y use los botones bajo la lista para añadir, duplicar, agrupar o eliminar capas.</translation>
    </message>
    <message>
        <source>Parameters Mode</source>
        <translation>Modo de parámetros</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacidad:</translation>
    </message>
    <message>
        <source>Add Effect</source>
        <translation>Añadir efecto</translation>
    </message>
    <message>
        <source>New Mask</source>
        <translation>Máscara nueva</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Grupo nuevo</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Capa nueva</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Eliminar estados</translation>
    </message>
    <message>
        <source>Adjustment Layer</source>
        <translation>Capa de ajuste</translation>
    </message>
    <message>
        <source>Parent lock all</source>
        <translation>Bloquear todo (principal)</translation>
    </message>
    <message>
        <source>Blending Options...</source>
        <translation>Opciones de fusión...</translation>
    </message>
    <message>
        <source>Effect Options...</source>
        <translation>Opciones de efecto...</translation>
    </message>
    <message>
        <source>Delete Effect</source>
        <translation>Eliminar efecto</translation>
    </message>
    <message>
        <source>Layer Properties...</source>
        <translation>Propiedades de capa...</translation>
    </message>
    <message>
        <source>Duplicate...</source>
        <translation>Duplicar...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Reveal All to Layer Mask</source>
        <translation>Máscara: mostrar todo</translation>
    </message>
    <message>
        <source>Hide All to Layer Mask</source>
        <translation>Máscara: ocultar todo</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Máscara: mostrar selección</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Máscara: ocultar selección</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Activar máscara de capa</translation>
    </message>
    <message>
        <source>Delete Layer Mask</source>
        <translation>Eliminar máscara de capa</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Aplicar máscara de capa</translation>
    </message>
    <message>
        <source>Link Layer Mask</source>
        <translation>Enlazar máscara de capa</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterizar capa</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Agrupar capas</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Desagrupar capas</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Combinar capas</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Combinar grupo</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Combinar visibles</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Combinar todo</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>Traer al frente</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Hacia delante</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Hacia atrás</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>Enviar al fondo</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Añadir máscara a la selección</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Restar máscara de la selección</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Intersecar máscara con la selección</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Añadir alfa a la selección</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Restar alfa de la selección</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Intersecar alfa con la selección</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desbloqueada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;No hay nada bloqueado en la capa. Haga clic en el candado para elegir qué proteger.</translation>
    </message>
    <message>
        <source>HINT_LockImagePixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear píxeles de imagen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los píxeles de la capa no se pueden pintar ni cambiar.</translation>
    </message>
    <message>
        <source>HINT_LockTransparentPixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear píxeles transparentes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Solo se pueden pintar las partes opacas de la capa; sus píxeles transparentes siguen siendo transparentes.</translation>
    </message>
    <message>
        <source>HINT_LockPosition</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear posición&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa no se puede mover.</translation>
    </message>
    <message>
        <source>HINT_LockAll</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear todo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa no se puede cambiar ni mover.</translation>
    </message>
    <message>
        <source>Raster Layer</source>
        <translation>Capa de píxeles</translation>
    </message>
    <message>
        <source>Artistic Layer</source>
        <translation>Capa artística</translation>
    </message>
    <message>
        <source>Shapes Layer</source>
        <translation>Capa de forma</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Desbloqueada</translation>
    </message>
    <message>
        <source>Lock Image Pixels</source>
        <translation>Bloquear píxeles de imagen</translation>
    </message>
    <message>
        <source>Lock Transparent Pixels</source>
        <translation>Bloquear píxeles transparentes</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Bloquear posición</translation>
    </message>
    <message>
        <source>Lock All</source>
        <translation>Bloquear todo</translation>
    </message>
    <message>
        <source>Layer Visiblility</source>
        <translation>Visibilidad de la capa</translation>
    </message>
    <message>
        <source>Layer Mask linked to layer</source>
        <translation>Máscara de capa vinculada a la capa</translation>
    </message>
    <message>
        <source>%1 parameters</source>
        <translation>%1: parámetros</translation>
    </message>
    <message>
        <source>Layer Thumbnail</source>
        <translation>Miniatura de la capa</translation>
    </message>
    <message>
        <source>Layer Mask Thumbnail</source>
        <translation>Miniatura de la máscara de capa</translation>
    </message>
    <message>
        <source>Layer Name</source>
        <translation>Nombre de la capa</translation>
    </message>
    <message>
        <source>HINT_LayerVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Visibilidad de la capa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use el indicador de visibilidad para ocultar o mostrar la capa.</translation>
    </message>
    <message>
        <source>HINT_Layer Mask linked to layer</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vínculo de la máscara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mientras se muestra el vínculo, la máscara se mueve junto con la capa. Haga clic en él para desvincularlas o vincularlas.</translation>
    </message>
    <message>
        <source>HINT_Parameters %1</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;%1: parámetros&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el botón para cambiar los parámetros de la capa.</translation>
    </message>
    <message>
        <source>HINT_LayerThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura de la capa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El contenido de la capa. Haga clic en ella para editar los píxeles de la capa.</translation>
    </message>
    <message>
        <source>HINT_LayerMaskThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura de la máscara de capa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La máscara de la capa. Haga clic en ella para editar la máscara; con Mayús-clic la desactiva o activa.</translation>
    </message>
    <message>
        <source>HINT_LayerName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nombre de la capa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga doble clic en el nombre para cambiar el nombre de la capa.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Página de inicio de %1...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Encajar imagen</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El marco muestra la parte de la imagen que se ve en la ventana de imagen. Arrastre el marco para recorrer la imagen; use el regulador, los botones o el campo de escala para hacer zoom.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navegador</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reducir escala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumentar escala</translation>
    </message>
</context>
<context>
    <name>Nemro::Document::LayerEffectPanel</name>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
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
        <translation>Envíenos el archivo de registro «NEMRO.log» a %1</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>No se puede iniciar la aceleración por hardware:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>No se ha encontrado ningún acelerador gráfico 3D.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La tarjeta gráfica &lt;%1&gt; no admite las funciones necesarias:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Tamaño de textura demasiado pequeño: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> No hay suficientes etapas de mezcla: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato de textura no compatible: %1
</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Compartir en %1</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::DropboxPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicación en %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando la imagen...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Pulse «Iniciar sesión» para entrar en %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>¡Se ha producido un error!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Subiendo...</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Carpeta de subida</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagen publicada. Pulse «Mostrar» para verla</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Ha iniciado sesión como </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FacebookPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicación en %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Seleccione un álbum:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publicar en nombre de </translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando la imagen...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Pulse «Iniciar sesión» para entrar en %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>¡Se ha producido un error!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Subiendo...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escriba algo:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>El programa necesita acceso a sus álbumes de fotos y permiso de publicación para subir fotos en su nombre</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagen publicada. Pulse «Mostrar» para verla</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Ha iniciado sesión como </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FlickrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicación en %1</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Este producto usa la API de Flickr, pero Flickr no lo respalda ni lo certifica.</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando la imagen...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Pulse «Iniciar sesión» para entrar en %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>¡Se ha producido un error!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escriba algo:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Subiendo...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagen publicada. Pulse «Mostrar» para verla</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Ha iniciado sesión como </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PicasaPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicación en %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Seleccione un álbum:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando la imagen...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Pulse «Iniciar sesión» para entrar en %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>¡Se ha producido un error!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escriba algo:</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Creando álbum nuevo...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Subiendo...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagen publicada. Pulse «Mostrar» para verla</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Ha iniciado sesión como </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PublishDialog</name>
    <message>
        <source>Made with </source>
        <translation>Hecho con </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
    <message>
        <source>%1 is not configured: its addresses and client id go in the group &quot;Endpoints/%1&quot; of %2.</source>
        <translation>%1 no está configurado: sus direcciones y su id. de cliente van en el grupo «Endpoints/%1» de %2.</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TumblrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicación en %1</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Seleccione un blog:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando la imagen...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Pulse «Iniciar sesión» para entrar en %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>¡Se ha producido un error!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escriba algo:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Subiendo...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagen publicada. Pulse «Mostrar» para verla</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Ha iniciado sesión como </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TwitterPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicación en %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando la imagen...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Pulse «Iniciar sesión» para entrar en %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>¡Se ha producido un error!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escriba algo:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Subiendo...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagen publicada. Pulse «Mostrar» para verla</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Ha iniciado sesión como </translation>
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
        <translation>Atención</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;No aplicar</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Aplicar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>¿Desea aplicar los cambios?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>¿Desea aplicar los cambios a %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Solid Line</source>
        <translation>Línea continua</translation>
    </message>
    <message>
        <source>Dashed Line</source>
        <translation>Línea discontinua</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Píxeles</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pulgadas</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centímetros</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Milímetros</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Picas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Porcentaje</translation>
    </message>
</context>
<context>
    <name>RulersDlgClass</name>
    <message>
        <source>Rulers &amp; Grid Options</source>
        <translation>Opciones de reglas y cuadrícula</translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation>Reglas</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Unidades</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colores</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation>Divisiones</translation>
    </message>
    <message>
        <source>Mouse sight</source>
        <translation>Marca del ratón</translation>
    </message>
    <message>
        <source>Guide Lines</source>
        <translation>Guías</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Paso</translation>
    </message>
    <message>
        <source>Subdivisions</source>
        <translation>Subdivisiones</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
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
        <translation>Alfa</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Paleta</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimir (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Invertir orden de filas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Calidad</translation>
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
        <translation>Opciones</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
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
        <translation>Opciones</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelazado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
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
        <translation>División</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Entera</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>En franjas</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>En mosaicos</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Filas por franja</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Anchura de mosaico</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Altura de mosaico</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Orden de bytes</translation>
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
        <translation>Orden de píxeles</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Intercalado (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Por canal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Calidad JPEG</translation>
    </message>
</context>
<context>
    <name>SelectionsComponent</name>
    <message>
        <source>Delete selection</source>
        <translation>Eliminar selección</translation>
    </message>
    <message>
        <source>Selection Thumbnail</source>
        <translation>Miniatura de la selección</translation>
    </message>
    <message>
        <source>HINT_SelectionThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura de la selección&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selección guardada. Haga clic en ella para convertirla en la selección actual.</translation>
    </message>
    <message>
        <source>HINT_Locked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloqueada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selección está bloqueada y no se puede cambiar.</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desbloqueada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selección no está bloqueada. Haga clic en el candado para protegerla de los cambios.</translation>
    </message>
    <message>
        <source>Selection Name</source>
        <translation>Nombre de la selección</translation>
    </message>
    <message>
        <source>HINT_Selection Name</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nombre de la selección&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El nombre de la selección guardada. Haga doble clic en él para cambiar el nombre de la selección.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Relleno de forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Color del trazo</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramado</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinear con la capa</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Girar </translation>
    </message>
    <message>
        <source> °</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>Add Swatch</source>
        <translation>Añadir muestra</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Eliminar muestra</translation>
    </message>
    <message>
        <source>Swatches Files</source>
        <translation>Archivos de muestras</translation>
    </message>
    <message>
        <source>Open Swatches File</source>
        <translation>Abrir archivo de muestras</translation>
    </message>
    <message>
        <source>Save Swatches File</source>
        <translation>Guardar archivo de muestras</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color actual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic con el botón izquierdo en el cuadro grande para elegir un color en el cuadro de diálogo estándar, elija un color de la paleta o tome un color de la imagen con la herramienta Cuentagotas.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Muestras personalizadas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarde aquí sus propios colores. Haga doble clic en un cuadro vacío para elegir un color en el cuadro de diálogo de color. Para quitar un color, haga clic en él con el botón derecho.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnAddSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Añadir muestra&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Añade el color actual a la colección de muestras.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnDeleteSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar muestra&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina el color de la colección de muestras. También puede arrastrarlo a la papelera.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnLoadFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cargar desde archivo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carga una colección de muestras guardada (archivos con la extensión .swatches).</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnSaveFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar en archivo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre un cuadro de diálogo para guardar las muestras y usarlas más adelante.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnResetDefaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restaurar valores predeterminados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restablece los colores originales de la colección de muestras.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Muestras&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La paleta contiene una colección de colores de uso frecuente. Haga clic con el botón izquierdo en un color de la colección para convertirlo en el color principal. Haga clic con el botón derecho para abrir los ajustes de la paleta, que repiten las funciones de los botones de su parte inferior.</translation>
    </message>
    <message>
        <source>Load from file</source>
        <translation>Cargar desde archivo</translation>
    </message>
    <message>
        <source>Save into file</source>
        <translation>Guardar en archivo</translation>
    </message>
    <message>
        <source>Reset to default swatches</source>
        <translation>Restaurar valores predeterminados</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentMenu</name>
    <message>
        <source>Add Swatch</source>
        <translation>Añadir muestra</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Eliminar muestra</translation>
    </message>
    <message>
        <source>Rename Swatch</source>
        <translation>Cambiar nombre de muestra</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>Restaurar valores predeterminados</translation>
    </message>
</context>
<context>
    <name>TextLayerEditor</name>
    <message>
        <source>Font Size</source>
        <translation>Tamaño de fuente</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>All Uppercase</source>
        <translation>Todo mayúsculas</translation>
    </message>
    <message>
        <source>All Lowercase</source>
        <translation>Todo minúsculas</translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation>Primera en mayúscula</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Subíndice</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Superíndice</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Subrayado</translation>
    </message>
    <message>
        <source>Strikeout</source>
        <translation>Tachado</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Color de fuente</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>Alinear a la izquierda</translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation>Centrar</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>Alinear a la derecha</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Justificar</translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation>Sangría izquierda</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>Sangría derecha</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Sangría de primera línea</translation>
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
        <translation>Cursiva</translation>
    </message>
</context>
<context>
    <name>TransformEditor</name>
    <message>
        <source>Offset</source>
        <translation>Desplazamiento</translation>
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
        <translation>Escala </translation>
    </message>
    <message>
        <source>W:</source>
        <comment>Width</comment>
        <translation>An:</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Height</comment>
        <translation>Al:</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Girar </translation>
    </message>
    <message>
        <source>A:</source>
        <comment>Angle</comment>
        <translation>Á:</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>Sesgar</translation>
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
        <translation>Posición relativa al pivote</translation>
    </message>
    <message>
        <source>L</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Mantener la relación de aspecto</translation>
    </message>
    <message>
        <source>Reset Pivot</source>
        <translation>Restablecer el pivote</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Undo %1</source>
        <translation>Deshacer %1</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Terminar %1</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Alternar estado</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rehacer %1</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Herramienta Recortar</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Herramienta Texto</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Transformar</translation>
    </message>
    <message>
        <source>Artistic Spray</source>
        <translation>Aerógrafo artístico</translation>
    </message>
    <message>
        <source>Artistic Eraser</source>
        <translation>Borrador artístico</translation>
    </message>
    <message>
        <source>Chalk</source>
        <translation>Tiza</translation>
    </message>
    <message>
        <source>Oil Brush</source>
        <translation>Pincel al óleo</translation>
    </message>
    <message>
        <source>Roller</source>
        <translation>Rodillo</translation>
    </message>
    <message>
        <source>Felt-Tip Marker</source>
        <translation>Rotulador</translation>
    </message>
    <message>
        <source>Artistic Pen</source>
        <translation>Lápiz artístico</translation>
    </message>
    <message>
        <source>Eyedropper</source>
        <translation>Cuentagotas</translation>
    </message>
    <message>
        <source>Blur Tool</source>
        <translation>Herramienta Desenfocar</translation>
    </message>
    <message>
        <source>Sharpen Tool</source>
        <translation>Herramienta Enfocar</translation>
    </message>
    <message>
        <source>Dodge Tool</source>
        <translation>Herramienta Sobreexponer</translation>
    </message>
    <message>
        <source>Burn Tool</source>
        <translation>Herramienta Subexponer</translation>
    </message>
    <message>
        <source>Sponge Tool</source>
        <translation>Herramienta Esponja</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Herramienta Dedo</translation>
    </message>
    <message>
        <source>Color Pencil</source>
        <translation>Lápiz</translation>
    </message>
    <message>
        <source>Color Brush</source>
        <translation>Pincel</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Borrador</translation>
    </message>
    <message>
        <source>Spray Tool</source>
        <translation>Aerógrafo</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Herramienta Mover</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>Alinear bordes superiores</translation>
    </message>
    <message>
        <source>Align vertical centers</source>
        <translation>Alinear centros verticales</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>Alinear bordes inferiores</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>Alinear bordes izquierdos</translation>
    </message>
    <message>
        <source>Align horizontal centers</source>
        <translation>Alinear centros horizontales</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>Alinear bordes derechos</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Herramienta Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Herramienta Zoom</translation>
    </message>
    <message>
        <source>History Brush</source>
        <translation>Pincel de historia</translation>
    </message>
    <message>
        <source>Clone Stamp Tool</source>
        <translation>Tampón de clonar</translation>
    </message>
    <message>
        <source>Velanthe Brush</source>
        <translation>Pincel Velanthe</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Marco rectangular</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Marco elíptico</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lazo</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Lazo poligonal</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Ajustes de corrección</translation>
    </message>
    <message>
        <source>Artistic Layer Property</source>
        <translation>Ajustes de capa artística</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Opciones de fusión</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Opciones de efecto</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>Cambiar nombre de capa</translation>
    </message>
    <message>
        <source>Reorder Effects</source>
        <translation>Reordenar efectos</translation>
    </message>
    <message>
        <source>Reorder Layers</source>
        <translation>Reordenar capas</translation>
    </message>
    <message>
        <source>Rename Selection</source>
        <translation>Cambiar nombre de selección</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Ajustes de capa de formas</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Mover guía</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Eliminar guía</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Mover selección</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Capa nueva</translation>
    </message>
    <message>
        <source>New Artistic</source>
        <translation>Capa artística nueva</translation>
    </message>
    <message>
        <source>New Shapes</source>
        <translation>Capa de formas nueva</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Agrupar capas</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Grupo nuevo</translation>
    </message>
    <message>
        <source>New Layer &quot;%1&quot;</source>
        <translation>Capa nueva «%1»</translation>
    </message>
    <message>
        <source>Add Layer Effect &quot;%1&quot;</source>
        <translation>Añadir efecto «%1»</translation>
    </message>
    <message>
        <source>New Layer Mask</source>
        <translation>Máscara de capa nueva</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Aplicar máscara de capa</translation>
    </message>
    <message>
        <source>Remove Layers</source>
        <translation>Eliminar capas</translation>
    </message>
    <message>
        <source>Remove Layer Mask</source>
        <translation>Eliminar máscara de capa</translation>
    </message>
    <message>
        <source>Remove Layer Effect</source>
        <translation>Eliminar efecto</translation>
    </message>
    <message>
        <source>Remove Layer Effects</source>
        <translation>Eliminar efectos</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Desagrupar capas</translation>
    </message>
    <message>
        <source>Remove Layer</source>
        <translation>Eliminar capa</translation>
    </message>
    <message>
        <source>Duplicate Layer Effect</source>
        <translation>Duplicar efecto</translation>
    </message>
    <message>
        <source>Duplicate Layer Effects</source>
        <translation>Duplicar efectos</translation>
    </message>
    <message>
        <source>Copy Layer Effect</source>
        <translation>Copiar efecto</translation>
    </message>
    <message>
        <source>Copy Layer Effects</source>
        <translation>Copiar efectos</translation>
    </message>
    <message>
        <source>Copy Layer Mask</source>
        <translation>Copiar máscara de capa</translation>
    </message>
    <message>
        <source>Duplicate Layer</source>
        <translation>Duplicar capa</translation>
    </message>
    <message>
        <source>Duplicate Layers</source>
        <translation>Duplicar capas</translation>
    </message>
    <message>
        <source>Copy Layer</source>
        <translation>Copiar capa</translation>
    </message>
    <message>
        <source>Copy Layers</source>
        <translation>Copiar capas</translation>
    </message>
    <message>
        <source>Bring To Front</source>
        <translation>Traer al frente</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Hacia delante</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Hacia atrás</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>Enviar al fondo</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterizar capa</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Combinar todo</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Combinar visibles</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Combinar grupo</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Combinar capas</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleccionar</translation>
    </message>
    <message>
        <source>Delete Selection</source>
        <translation>Eliminar selección</translation>
    </message>
    <message>
        <source>Lock Selection</source>
        <translation>Bloquear selección</translation>
    </message>
    <message>
        <source>Unlock Selection</source>
        <translation>Desbloquear selección</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Clear Channels</source>
        <translation>Borrar canales</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Borrar guías</translation>
    </message>
    <message>
        <source>Show Layer</source>
        <translation>Mostrar capa</translation>
    </message>
    <message>
        <source>Hide Layer</source>
        <translation>Ocultar capa</translation>
    </message>
    <message>
        <source>Show Layers</source>
        <translation>Mostrar capas</translation>
    </message>
    <message>
        <source>Hide Layers</source>
        <translation>Ocultar capas</translation>
    </message>
    <message>
        <source>Disable All Effects</source>
        <translation>Ocultar todos los efectos</translation>
    </message>
    <message>
        <source>Enable All Effects</source>
        <translation>Mostrar todos los efectos</translation>
    </message>
    <message>
        <source>Disable Effect</source>
        <translation>Ocultar efecto</translation>
    </message>
    <message>
        <source>Enable Effect</source>
        <translation>Mostrar efecto</translation>
    </message>
    <message>
        <source>Layer Link Mask</source>
        <translation>Enlazar máscara de capa</translation>
    </message>
    <message>
        <source>Layer Unlink Mask</source>
        <translation>Desenlazar máscara de capa</translation>
    </message>
    <message>
        <source>Disable Layer Mask</source>
        <translation>Desactivar máscara de capa</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Activar máscara de capa</translation>
    </message>
    <message>
        <source>Lock State Changed</source>
        <translation>Cambiar bloqueo</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Añadir máscara a la selección</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Restar máscara de la selección</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Intersecar máscara con la selección</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Añadir alfa a la selección</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Restar alfa de la selección</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Intersecar alfa con la selección</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Guía nueva</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Guardado automático</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>Editar texto</translation>
    </message>
    <message>
        <source>New Text</source>
        <translation>Texto nuevo</translation>
    </message>
    <message>
        <source>Rotate Selection</source>
        <translation>Girar selección</translation>
    </message>
    <message>
        <source>Rotate Mask</source>
        <translation>Girar máscara</translation>
    </message>
    <message>
        <source>Rotate Image</source>
        <translation>Girar imagen</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Girar</translation>
    </message>
    <message>
        <source>Flip Horizontal Selection</source>
        <translation>Voltear selección horizontalmente</translation>
    </message>
    <message>
        <source>Flip Horizontal Mask</source>
        <translation>Voltear máscara horizontalmente</translation>
    </message>
    <message>
        <source>Flip Horizontal Image</source>
        <translation>Voltear imagen horizontalmente</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Voltear horizontalmente</translation>
    </message>
    <message>
        <source>Flip Vertical Selection</source>
        <translation>Voltear selección verticalmente</translation>
    </message>
    <message>
        <source>Flip Vertical Mask</source>
        <translation>Voltear máscara verticalmente</translation>
    </message>
    <message>
        <source>Flip Vertical Image</source>
        <translation>Voltear imagen verticalmente</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Voltear verticalmente</translation>
    </message>
    <message>
        <source>Free Transform Selection</source>
        <translation>Transformar selección</translation>
    </message>
    <message>
        <source>Free Transform Mask</source>
        <translation>Transformar máscara</translation>
    </message>
    <message>
        <source>Free Transform Image</source>
        <translation>Transformar imagen</translation>
    </message>
    <message>
        <source>Free Transform</source>
        <translation>Transformación libre</translation>
    </message>
    <message>
        <source>Velanthe Brush Artistic Cloning mode</source>
        <translation>(modo CA) Pincel Velanthe</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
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
        <translation>Pregunta, advertencia o mensaje</translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Zoom In</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Fit to View</source>
        <translation>Encajar en la ventana</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Tamaño real</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publicación</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ColorComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cambie el color: mueva los reguladores o introduzca valores numéricos en los campos. Modelos de color disponibles: Escala de grises, RGB, CMYK y Lab. Haga clic con el botón derecho para elegir el modelo de color.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Sliders</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Componentes de color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cambie los componentes del color seleccionado: mueva los reguladores o introduzca valores numéricos en los campos. Modelos de color disponibles: Escala de grises, RGB, CMYK y Lab. Haga clic con el botón derecho para elegir el modelo de color.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colores personalizados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los cuadros vacíos guardan los colores de uso frecuente. Para añadir un color, haga clic con el botón izquierdo en un cuadro y elija un color en el cuadro de diálogo estándar. Para quitar un color, haga clic con el botón derecho en su cuadro.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Palette</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Paleta de colores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para elegir un color, haga clic en la barra del espectro.</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color actual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic con el botón izquierdo en el cuadro grande para elegir un color en el cuadro de diálogo estándar, elija un color de la paleta o tome un color de la imagen con la herramienta Cuentagotas.</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacidad de sombra</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacidad de iluminación</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitud</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidad</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Desplazamiento</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Bisel</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Bajorrelieve</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Satinado</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertir</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Reducir</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Resplandor interior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Rango</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Reducir</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Trazo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Borde</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Interior</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Exterior</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra paralela</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Resplandor exterior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Rango</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadrado de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Superposición de color</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color actual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic con el botón izquierdo en el cuadrado para elegir un color en el cuadro de diálogo, elija un color de la paleta o tome un color de la imagen con la herramienta Cuentagotas.</translation>
    </message>
</context>
</TS>
