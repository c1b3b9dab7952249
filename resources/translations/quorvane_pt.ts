<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT" sourcelanguage="en_US">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor atual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha uma cor na caixa de diálogo padrão com um clique esquerdo no quadrado grande, na paleta de cores, ou colha-a da imagem com o conta-gotas.</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Histórico de alterações&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O histórico de alterações é linear: se você volta a um estado intermediário e aplica uma ação, todas as ações seguintes da lista são removidas para sempre, exceto os pontos de verificação (colocados no topo da lista). Escolher &lt;b&gt;Abrir&lt;/b&gt; na lista devolve o arquivo ao estado inicial.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Crop Tool</source>
        <translation>Ferramenta Recortar</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Ferramenta Mover</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Ferramenta Texto</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>Conta-gotas</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Ferramenta Mão</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Ferramenta Zoom</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Action Undo</source>
        <translation>Anular</translation>
    </message>
    <message>
        <source>Action Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Selection Tools</source>
        <translation>Ferramentas de seleção</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Reduzir tamanho do pincel</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Aumentar tamanho do pincel</translation>
    </message>
    <message>
        <source>Brush Defaults</source>
        <translation>Predefinições do pincel</translation>
    </message>
    <message>
        <source>Brush Set Toggle</source>
        <translation>Alternar conjunto de ferramentas</translation>
    </message>
    <message>
        <source>Clear Select</source>
        <translation>Limpar seleção</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Desmarcar</translation>
    </message>
    <message>
        <source>Selection Inverse</source>
        <translation>Inverter seleção</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Painel de controle</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Outras ferramentas</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comandos</translation>
    </message>
    <message>
        <source>Raster Tools</source>
        <translation>Ferramentas de varredura</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Ferramentas artísticas</translation>
    </message>
    <message>
        <source>Eraser-History Tools</source>
        <translation>Borracha e pincel de histórico</translation>
    </message>
    <message>
        <source>Blur-Sharpen-Smudge Tools</source>
        <translation>Desfoque, nitidez, borrar</translation>
    </message>
    <message>
        <source>Lighten-Darken-Saturation Tools</source>
        <translation>Subexposição, superexposição, esponja</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Camadas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As camadas da imagem, a do topo primeiro. Clique em uma camada para ativá-la, no olho para ocultá-la ou mostrá-la, e use os botões abaixo da lista para adicionar, duplicar, agrupar ou excluir camadas.</translation>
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
        <translation>&amp;Salvar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Executar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>NEMRO web-site</source>
        <translation>Site da NEMRO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
    <message>
        <source>The help pages are not installed: %1 was not found.</source>
        <translation>As páginas de ajuda não estão instaladas: %1 não foi encontrado.</translation>
    </message>
    <message>
        <source>No program to show the help page %1 was found.</source>
        <translation>Nenhum programa foi encontrado para mostrar a página de ajuda %1.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
</context>
<context>
    <name>MacMenuStrings</name>
    <message>
        <source>About %1...</source>
        <translation>Sobre o %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Sair do %1</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Ajuda do %1...</translation>
    </message>
</context>
<context>
    <name>MacMenu_Quorvane</name>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Novo...</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O quadro mostra a parte da imagem vista na janela da imagem. Arraste o quadro para percorrer a imagem; use o controle deslizante, os botões ou o campo de escala para o zoom.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala da interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema da interface</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Escala inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar à janela</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Remember Settings</source>
        <translation>Lembrar configurações</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Teclas de atalho</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Painel de dicas</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Abaixo do painel de configurações</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Abaixo da janela da imagem</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Arquivos recentes</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usar a caixa de diálogo do sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear o painel de controle</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Instalação</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Arraste este arquivo para a pasta Plug-ins do Photoshop ou do Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Version</source>
        <translation>Versão</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quorvane&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Edite a imagem e clique em &lt;b&gt;Aplicar&lt;/b&gt; (Ctrl+S) para devolvê-la ao aplicativo hospedeiro. Fechar a janela deixa a imagem do hospedeiro inalterada.</translation>
    </message>
    <message>
        <source>Tool Palette</source>
        <translation>Paleta de ferramentas</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erro ao devolver a imagem ao aplicativo hospedeiro</translation>
    </message>
    <message>
        <source>An operation is still running. Keep waiting for it?</source>
        <translation>Uma operação ainda está em andamento. Continuar esperando?</translation>
    </message>
    <message>
        <source>The crop editor is not available in this version.</source>
        <translation>O editor de corte não está disponível nesta versão.</translation>
    </message>
    <message>
        <source>The text layer editor is not available in this version.</source>
        <translation>O editor de camadas de texto não está disponível nesta versão.</translation>
    </message>
    <message>
        <source>The transform editor is not available in this version.</source>
        <translation>O editor de transformação não está disponível nesta versão.</translation>
    </message>
    <message>
        <source>Popup tool palette</source>
        <translation>Paleta de ferramentas suspensa</translation>
    </message>
    <message>
        <source>Standard Tools</source>
        <translation>Ferramentas padrão</translation>
    </message>
    <message>
        <source>Tool set for raster layer</source>
        <translation>Ferramentas para camadas de píxeis</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Ferramentas artísticas</translation>
    </message>
    <message>
        <source>Tool set for artistic layer</source>
        <translation>Ferramentas para camadas artísticas</translation>
    </message>
    <message>
        <source>The host application does not let this image&apos;s transparency change: its transparent pixels stay locked.</source>
        <translation>A aplicação anfitriã não permite alterar a transparência desta imagem: os seus pixels transparentes continuam bloqueados.</translation>
    </message>
    <message>
        <source>The host image has no transparency: the transparent pixels of its layer stay locked.</source>
        <translation>A imagem do anfitrião não tem transparência: os pixels transparentes da sua camada continuam bloqueados.</translation>
    </message>
    <message>
        <source>The image is %1 x %2 pixels, the host&apos;s image %3 x %4: the host keeps its size, the image goes to its top left corner.</source>
        <translation>A imagem tem %1 x %2 pixels e a do anfitrião %3 x %4: o anfitrião mantém o seu tamanho e a imagem vai para o canto superior esquerdo.</translation>
    </message>
    <message>
        <source>What lies beyond the host&apos;s image is cut off.</source>
        <translation>O que ultrapassa a imagem do anfitrião é cortado.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets transparency.</source>
        <translation>Onde a imagem não chega, o anfitrião recebe transparência.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets black.</source>
        <translation>Onde a imagem não chega, o anfitrião recebe preto.</translation>
    </message>
    <message>
        <source>The host image has no transparency: where the image is transparent, the host gets black.</source>
        <translation>A imagem do anfitrião não tem transparência: onde a imagem é transparente, o anfitrião recebe preto.</translation>
    </message>
    <message>
        <source>RPC Error</source>
        <translation>Erro de RPC</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Tons de cinza</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconhecido</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Color Tabs</source>
        <translation>Abas de cor</translation>
    </message>
    <message>
        <source>Layer Tabs</source>
        <translation>Abas de camadas</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>Attention! All layers will be merged!</source>
        <translation>Atenção! Todas as camadas serão mescladas!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carregar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nova imagem</translation>
    </message>
    <message>
        <source>BTN_CREATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nova imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para abrir a caixa de diálogo &lt;b&gt;Nova imagem&lt;/b&gt;. </translation>
    </message>
    <message>
        <source>Guides Options</source>
        <translation>Alinhamento</translation>
    </message>
    <message>
        <source>HELP_GuidesOptions</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ferramentas de alinhamento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para abrir o menu das ferramentas de alinhamento (réguas, guias, grade). Use-as para mover e posicionar com precisão os objetos (camadas).</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Janela da imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para ver outras partes da imagem, use a ferramenta &lt;b&gt;Mão&lt;/b&gt; ou o &lt;b&gt;Navegador&lt;/b&gt;.  &lt;br&gt; Um clique direito na &lt;b&gt;janela da imagem&lt;/b&gt; abre as configurações da ferramenta selecionada.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Swatches</source>
        <translation>Amostras</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Camadas</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canais</translation>
    </message>
    <message>
        <source>Selections</source>
        <translation>Seleções</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>toolBar</translation>
    </message>
    <message>
        <source>Show Rulers</source>
        <translation>Mostrar réguas</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Mostrar grade</translation>
    </message>
    <message>
        <source>Enable Guidelines</source>
        <translation>Ativar guias</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Bloquear guias</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Limpar guias</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grade</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Guias</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Seleção</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Rulers &amp;&amp; Grid Option</source>
        <translation>Opções de réguas e grade</translation>
    </message>
    <message>
        <source>Snap To</source>
        <translation>Ajustar a</translation>
    </message>
    <message>
        <source>Tool params</source>
        <translation>Opções da ferramenta</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Do apply current changes</source>
        <translation>Aplicar as alterações atuais</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Erro ao carregar a imagem do aplicativo hospedeiro</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Amostras&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A paleta contém uma coleção de cores usadas com frequência. Clique com o botão esquerdo em uma cor da coleção para torná-la a cor principal. Clique com o botão direito para abrir as configurações da paleta, que repetem as funções dos botões na parte de baixo.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Show Artistic</source>
        <translation>Mostrar camadas artísticas</translation>
    </message>
    <message>
        <source>Show Raster</source>
        <translation>Mostrar camadas de píxeis</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Teclas de atalho</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Clique duas vezes para alterar um atalho</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
</context>
</TS>
