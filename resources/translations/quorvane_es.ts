<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color actual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija un color en el cuadro de diálogo estándar haciendo clic con el botón izquierdo en el cuadrado grande, en la paleta de colores, o tómelo de la imagen con el cuentagotas.</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historia de cambios&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La historia de cambios es lineal: si vuelve a un estado intermedio y aplica una acción, todas las acciones posteriores de la lista se eliminan para siempre, salvo los puntos de control (que se colocan al principio de la lista). Elegir &lt;b&gt;Abrir&lt;/b&gt; en la lista devuelve el archivo a su estado inicial.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Crop Tool</source>
        <translation>Herramienta Recortar</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Herramienta Mover</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Herramienta Texto</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>Cuentagotas</translation>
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
        <source>Save Image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Action Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Action Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Selection Tools</source>
        <translation>Herramientas de selección</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Reducir tamaño del pincel</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Aumentar tamaño del pincel</translation>
    </message>
    <message>
        <source>Brush Defaults</source>
        <translation>Valores por defecto del pincel</translation>
    </message>
    <message>
        <source>Brush Set Toggle</source>
        <translation>Cambiar conjunto de herramientas</translation>
    </message>
    <message>
        <source>Clear Select</source>
        <translation>Borrar selección</translation>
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
        <source>Selection Inverse</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Panel de control</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Otras herramientas</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comandos</translation>
    </message>
    <message>
        <source>Raster Tools</source>
        <translation>Herramientas de trama</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Herramientas artísticas</translation>
    </message>
    <message>
        <source>Eraser-History Tools</source>
        <translation>Borrador e historial</translation>
    </message>
    <message>
        <source>Blur-Sharpen-Smudge Tools</source>
        <translation>Desenfocar, enfocar, dedo</translation>
    </message>
    <message>
        <source>Lighten-Darken-Saturation Tools</source>
        <translation>Sobreexponer, subexponer, esponja</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Capas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Las capas de la imagen, la superior primero. Haga clic en una capa para activarla, en el ojo para ocultarla o mostrarla, y use los botones bajo la lista para añadir, duplicar, agrupar o eliminar capas.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Guardar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ejecutar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>NEMRO web-site</source>
        <translation>Sitio web de NEMRO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferencias...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>The help pages are not installed: %1 was not found.</source>
        <translation>Las páginas de ayuda no están instaladas: no se encontró %1.</translation>
    </message>
    <message>
        <source>No program to show the help page %1 was found.</source>
        <translation>No se encontró ningún programa para mostrar la página de ayuda %1.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
</context>
<context>
    <name>MacMenuStrings</name>
    <message>
        <source>About %1...</source>
        <translation>Acerca de %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Salir de %1</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Ayuda de %1...</translation>
    </message>
</context>
<context>
    <name>MacMenu_Quorvane</name>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Nuevo...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navegador</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El marco muestra la parte de la imagen que se ve en la ventana de imagen. Arrastre el marco para recorrer la imagen; use el regulador, los botones o el campo de escala para hacer zoom.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala de la interfaz</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema de la interfaz</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Escala inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Encajar en la ventana</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Remember Settings</source>
        <translation>Recordar ajustes</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panel de sugerencias</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Bajo el panel de ajustes</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Bajo la ventana de imagen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Archivos recientes</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usar el cuadro de diálogo del sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear el panel de control</translation>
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
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Instalación</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Arrastre este archivo a la carpeta Plugins (Plug-ins) de Photoshop o Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quorvane&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Edite la imagen y pulse &lt;b&gt;Aplicar&lt;/b&gt; (Ctrl+S) para devolverla a la aplicación anfitriona. Al cerrar la ventana, la imagen del anfitrión queda sin cambios.</translation>
    </message>
    <message>
        <source>Tool Palette</source>
        <translation>Paleta de herramientas</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error al devolver la imagen a la aplicación anfitriona</translation>
    </message>
    <message>
        <source>An operation is still running. Keep waiting for it?</source>
        <translation>Todavía hay una operación en curso. ¿Seguir esperando?</translation>
    </message>
    <message>
        <source>The crop editor is not available in this version.</source>
        <translation>El editor de recorte no está disponible en esta versión.</translation>
    </message>
    <message>
        <source>The text layer editor is not available in this version.</source>
        <translation>El editor de capas de texto no está disponible en esta versión.</translation>
    </message>
    <message>
        <source>The transform editor is not available in this version.</source>
        <translation>El editor de transformación no está disponible en esta versión.</translation>
    </message>
    <message>
        <source>Popup tool palette</source>
        <translation>Paleta de herramientas emergente</translation>
    </message>
    <message>
        <source>Standard Tools</source>
        <translation>Herramientas estándar</translation>
    </message>
    <message>
        <source>Tool set for raster layer</source>
        <translation>Herramientas para capas de píxeles</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Herramientas artísticas</translation>
    </message>
    <message>
        <source>Tool set for artistic layer</source>
        <translation>Herramientas para capas artísticas</translation>
    </message>
    <message>
        <source>The host application does not let this image&apos;s transparency change: its transparent pixels stay locked.</source>
        <translation>La aplicación anfitriona no permite cambiar la transparencia de esta imagen: sus píxeles transparentes siguen bloqueados.</translation>
    </message>
    <message>
        <source>The host image has no transparency: the transparent pixels of its layer stay locked.</source>
        <translation>La imagen del anfitrión no tiene transparencia: los píxeles transparentes de su capa siguen bloqueados.</translation>
    </message>
    <message>
        <source>The image is %1 x %2 pixels, the host&apos;s image %3 x %4: the host keeps its size, the image goes to its top left corner.</source>
        <translation>La imagen mide %1 x %2 píxeles y la del anfitrión %3 x %4: el anfitrión conserva su tamaño y la imagen se coloca en su esquina superior izquierda.</translation>
    </message>
    <message>
        <source>What lies beyond the host&apos;s image is cut off.</source>
        <translation>Lo que sobresale de la imagen del anfitrión se recorta.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets transparency.</source>
        <translation>Donde la imagen no llega, el anfitrión recibe transparencia.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets black.</source>
        <translation>Donde la imagen no llega, el anfitrión recibe negro.</translation>
    </message>
    <message>
        <source>The host image has no transparency: where the image is transparent, the host gets black.</source>
        <translation>La imagen del anfitrión no tiene transparencia: donde la imagen es transparente, el anfitrión recibe negro.</translation>
    </message>
    <message>
        <source>RPC Error</source>
        <translation>Error de RPC</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Escala de grises</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocido</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Color Tabs</source>
        <translation>Pestañas de color</translation>
    </message>
    <message>
        <source>Layer Tabs</source>
        <translation>Pestañas de capas</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historia</translation>
    </message>
    <message>
        <source>Attention! All layers will be merged!</source>
        <translation>¡Atención! ¡Se combinarán todas las capas!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Cargar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Imagen nueva</translation>
    </message>
    <message>
        <source>BTN_CREATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imagen nueva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el botón para abrir el cuadro de diálogo &lt;b&gt;Imagen nueva&lt;/b&gt;. </translation>
    </message>
    <message>
        <source>Guides Options</source>
        <translation>Alineación</translation>
    </message>
    <message>
        <source>HELP_GuidesOptions</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Herramientas de alineación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el botón para abrir el menú de herramientas de alineación (reglas, guías, cuadrícula). Úselas para mover y colocar con precisión los objetos (capas).</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ventana de imagen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para ver otras partes de la imagen, use la herramienta &lt;b&gt;Mano&lt;/b&gt; o el &lt;b&gt;Navegador&lt;/b&gt;.  &lt;br&gt; Al hacer clic derecho en la &lt;b&gt;ventana de imagen&lt;/b&gt; se abren los ajustes de la herramienta seleccionada.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Swatches</source>
        <translation>Muestras</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canales</translation>
    </message>
    <message>
        <source>Selections</source>
        <translation>Selecciones</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>toolBar</translation>
    </message>
    <message>
        <source>Show Rulers</source>
        <translation>Mostrar reglas</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Mostrar cuadrícula</translation>
    </message>
    <message>
        <source>Enable Guidelines</source>
        <translation>Activar guías</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Bloquear guías</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Borrar guías</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Guías</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selección</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Rulers &amp;&amp; Grid Option</source>
        <translation>Opciones de reglas y cuadrícula</translation>
    </message>
    <message>
        <source>Snap To</source>
        <translation>Ajustar a</translation>
    </message>
    <message>
        <source>Tool params</source>
        <translation>Opciones de herramienta</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Do apply current changes</source>
        <translation>Aplicar los cambios actuales</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Error al cargar la imagen desde la aplicación anfitriona</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Muestras&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La paleta contiene una colección de colores de uso frecuente. Haga clic con el botón izquierdo en un color de la colección para convertirlo en el color principal. Haga clic con el botón derecho para abrir los ajustes de la paleta, que repiten las funciones de los botones de su parte inferior.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Show Artistic</source>
        <translation>Mostrar capas artísticas</translation>
    </message>
    <message>
        <source>Show Raster</source>
        <translation>Mostrar capas de píxeles</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Haga doble clic para cambiar un atajo</translation>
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
</TS>
