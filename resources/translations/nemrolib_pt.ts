<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT" sourcelanguage="en_US">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opções de correção automática de cores</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmos</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Melhorar contraste monocromático</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Melhorar contraste por canal</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Cores de destino e recorte</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Recorte de sombras</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Recorte de realces</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Salvar como padrão</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurar padrões</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Coloração</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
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
        <translation>Predefinição</translation>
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
        <translation>Modo lápis</translation>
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
        <translation>Opções...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Hue</source>
        <translation>Matiz</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosidade</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Vermelhos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarelos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianos</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azuis</translation>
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
        <translation>Predefinição</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Níveis de entrada</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Níveis de saída</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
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
        <translation>Amostra</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Simples</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Brilho/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Matiz/Saturação</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Equilíbrio de cores</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Preto e branco</translation>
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
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transição</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Padrões</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Common</comment>
        <translation>Tamanho, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A largura máxima de uma linha traçada com o pincel (em pixels).</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensidade, %</translation>
    </message>
    <message>
        <source>All_HINT_Strength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A força de ação da ferramenta. Em valores altos, o giz traça linhas mais grossas e de bordas mais nítidas, e a borracha artística remove mais tinta a cada passada.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Dados de camada inválidos</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Padrões&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão (ou use o atalho Alt+D) para restaurar as configurações padrão da ferramenta.</translation>
    </message>
    <message>
        <source>Spot mode</source>
        <comment>Common</comment>
        <translation>Modo de pontos</translation>
    </message>
    <message>
        <source>Mode</source>
        <comment>SpongeTool</comment>
        <translation>Modo</translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de mesclagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Define como os traços do pincel se mesclam com o fundo. O programa oferece 16 modos de mesclagem.</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Runbutton</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Executar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para processar o clone: as bordas do fragmento e sua gama de cores se adaptam ao novo fundo.</translation>
    </message>
    <message>
        <source>Restore data not defined or not valid.</source>
        <translation>Não há dados para restaurar.</translation>
    </message>
    <message>
        <source>Restore data have different color mode.</source>
        <translation>Os dados têm modos de cor diferentes.</translation>
    </message>
    <message>
        <source>Restore data have different bit depth.</source>
        <translation>Os dados têm profundidades de bits diferentes.</translation>
    </message>
    <message>
        <source>Need select the all color channels</source>
        <translation>Selecione todos os canais de cor</translation>
    </message>
    <message>
        <source>Sample Size, pixels</source>
        <translation>Tamanho da amostra, px</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_SampleSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho da amostra&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O número de pixels em volta da ponta do conta-gotas cuja média dá a cor escolhida. No valor mínimo, a área se reduz a um pixel. Um valor maior serve para fotos com muito ruído de cor.</translation>
    </message>
    <message>
        <source>Show Sampling Ring</source>
        <translation>Mostrar anel de cor</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anel de cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Com a opção ativada, o cursor do conta-gotas aparece como um anel de cor com 5 setores que dá mais informações sobre as cores da área. &lt;br&gt;Ajuda a escolher cores com mais precisão. Você pode escolher a cor no anel mantendo a tecla &lt;b&gt;Ctrl&lt;/b&gt; pressionada. </translation>
    </message>
    <message>
        <source>Can&apos;t move empty selection</source>
        <translation>Não é possível mover uma seleção vazia</translation>
    </message>
    <message>
        <source>Can&apos;t move locked selection</source>
        <translation>Não é possível mover uma seleção bloqueada</translation>
    </message>
    <message>
        <source>There are no corresponding colour channels</source>
        <translation>Não há canais de cor correspondentes</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>O canal alfa desta camada está bloqueado.</translation>
    </message>
    <message>
        <source>Auto Select</source>
        <comment>MoveTool</comment>
        <translation>Seleção automática</translation>
    </message>
    <message>
        <source>Group</source>
        <comment>MoveTool</comment>
        <translation>Grupo</translation>
    </message>
    <message>
        <source>Layer</source>
        <comment>MoveTool</comment>
        <translation>Camada</translation>
    </message>
    <message>
        <source>Show Bounds</source>
        <comment>MoveTool</comment>
        <translation>Mostrar limites</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Blur</comment>
        <translation>Raio, pixels</translation>
    </message>
    <message>
        <source>Blur_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A distância em volta de cada pixel em que a ferramenta suaviza a imagem (em pixels).</translation>
    </message>
    <message>
        <source>Amount, %</source>
        <comment>Sharpen</comment>
        <translation>Quantidade, %</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Amount</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quantidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto os detalhes são realçados.</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Sharpen</comment>
        <translation>Raio, pixels</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A distância em volta de cada pixel em que a ferramenta procura os detalhes a realçar (em pixels).</translation>
    </message>
    <message>
        <source>This tool support full RGB,CMYK or Lab channel set only</source>
        <translation>Esta ferramenta só aceita um conjunto completo de canais RGB, CMYK ou Lab</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Mode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se a ferramenta satura ou dessatura as cores.</translation>
    </message>
    <message>
        <source>Range</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Common</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O desfoque das bordas da ferramenta. Quanto maior o valor, mais dura a borda do pincel.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>SmudgeTool</comment>
        <translation>Intensidade, %</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A intensidade com que a tinta é borrada no traço. Quanto maior o valor, mais a cor é espalhada.</translation>
    </message>
    <message>
        <source>Use Color</source>
        <comment>SmudgeTool</comment>
        <translation>Usar cor</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_UseColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usar cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A intensidade da cor de primeiro plano no início de cada traço. Quanto maior o valor, mais viva a cor no início do traço. Com zero, o traço é aplicado normalmente (sem a cor de primeiro plano).</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Difusão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro suaviza as bordas da seleção.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Suavização de serrilhado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A caixa suaviza as bordas serrilhadas da seleção. Ative esta opção &lt;i&gt;antes&lt;/i&gt; de criar uma seleção!</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Do centro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A caixa cria a seleção (retângulo ou elipse) usando o ponto inicial, sob o cursor, como centro. Caso contrário, a seleção é criada a partir de um canto.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Estilo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Você pode indicar o tamanho da seleção (para &lt;b&gt;Tamanho fixo&lt;/b&gt; e &lt;b&gt;Proporção fixa&lt;/b&gt;).</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Largura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Digite a largura da seleção.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Altura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Digite a altura da seleção.</translation>
    </message>
    <message>
        <source>Selection data locked</source>
        <translation>Os dados da seleção estão bloqueados</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>A camada (ou o grupo) está invisível! Para editar esta camada, torne-a visível.</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>A camada está bloqueada! Para editar a camada, desbloqueie-a.</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Selecione uma camada rasterizada!</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>As cores da camada estão bloqueadas</translation>
    </message>
    <message>
        <source>Color channel disabled in &apos;Blending Options&apos;</source>
        <translation>Canal de cor desativado em &quot;Opções de mesclagem&quot;</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>A máscara da camada está bloqueada</translation>
    </message>
    <message>
        <source>This tool can&apos;t edit a selection</source>
        <translation>Esta ferramenta não pode editar uma seleção</translation>
    </message>
    <message>
        <source>Can&apos;t changing empty selection</source>
        <translation>Não é possível alterar uma seleção vazia</translation>
    </message>
    <message>
        <source>Can&apos;t changing locked selection</source>
        <translation>Não é possível alterar uma seleção bloqueada</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Nenhuma camada selecionada</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Mais de uma camada selecionada</translation>
    </message>
    <message>
        <source>Artistic tools can&apos;t work on mask</source>
        <translation>As ferramentas artísticas não funcionam em uma máscara</translation>
    </message>
    <message>
        <source>Layer data has non-artistic type</source>
        <translation>Selecione uma camada artística para usar as ferramentas artísticas!</translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A opacidade dos traços do lápis em relação à cor de fundo. Quanto menor o valor, mais pálidos os traços.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>ColorBrush</comment>
        <translation>Tamanho, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A largura máxima de uma linha traçada com o pincel.</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>ColorBrush</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O desfoque das bordas da ferramenta. Quanto maior o valor, mais dura a borda do pincel.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>ColorBrush</comment>
        <translation>Espaçamento, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Espaçamento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A distância entre os elementos de uma linha traçada. Aumentar este parâmetro cria uma linha formada por uma série de círculos.</translation>
    </message>
    <message>
        <source>ColorBrush_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A opacidade dos traços do pincel em relação à cor de fundo. Quanto menor o valor, mais pálidos os traços.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Eraser</comment>
        <translation>Tamanho, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A largura máxima da linha transparente deixada pela borracha (em pixels).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Eraser</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O desfoque das bordas da ferramenta. Quanto maior o valor, mais dura a borda do pincel.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Eraser</comment>
        <translation>Espaçamento, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Espaçamento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A distribuição dos elementos que formam a linha transparente. Aumentar este parâmetro cria uma linha formada por uma série de círculos.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto maior o valor, mais transparente a linha deixada pela ferramenta.</translation>
    </message>
    <message>
        <source>Strength Fade, steps</source>
        <comment>Common</comment>
        <translation>Esmaecer pressão</translation>
    </message>
    <message>
        <source>All_HINT_FadeStrength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esmaecer intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O número de passos em que a intensidade do traço esmaece; 0 significa sem esmaecimento.</translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A permeabilidade dos traços em relação à cor de fundo. Este parâmetro define a opacidade da tinta aplicada: em valores baixos, a cor das gotas fica mais clara e se mistura mais com a cor de fundo.</translation>
    </message>
    <message>
        <source>Drop Density</source>
        <comment>SprayTool</comment>
        <translation>Densidade das gotas</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densidade das gotas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A quantidade de pontos em um traço. Em valores altos o spray fica mais denso. </translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>SprayTool</comment>
        <translation>Tamanho das gotas</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho das gotas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O diâmetro de cada gota. Gotas grandes se juntam em uma linha irregular de bordas ásperas. </translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>SprayTool</comment>
        <translation>Intensidade</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A intensidade da cor das gotas em um traço. À medida que são borrifadas, as gotas interagem mais entre si. Quanto menor o valor, mais pálida a tinta.</translation>
    </message>
    <message>
        <source>Color Sampling</source>
        <comment>Eraser</comment>
        <translation>Amostragem de cor</translation>
    </message>
    <message>
        <source>Eraser_HINT_Sampling</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Amostragem de cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Com a caixa desmarcada, a ferramenta apaga pixels de todas as cores. Marque-a para apagar apenas certas cores de fundo: ao clicar, a borracha colhe a cor e a usa.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <comment>Eraser</comment>
        <translation>Tolerância</translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerância&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ajusta (reduz ou amplia) a área a apagar. Em valores baixos, a ferramenta apaga cores parecidas com o pixel clicado. Quanto maior o valor, mais ampla a gama de cores apagadas.</translation>
    </message>
    <message>
        <source>Opacity, %</source>
        <comment>Common</comment>
        <translation>Opacidade, %</translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A opacidade dos traços em relação à cor do fundo. Este parâmetro define a opacidade da cor com que a linha é traçada: em valores baixos, a linha fica mais pálida e se mistura mais com a cor do fundo.</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Preenchimento, %</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preenchimento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A densidade da tinta em um único traço. Quando os traços se sobrepõem, a tinta fica mais densa. Em valores baixos, a cor dos traços é mais fraca. Em 100%, o pincel traça com a densidade total da cor escolhida.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Common</comment>
        <translation>Espaçamento, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Espaçamento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A distribuição dos elementos que formam a linha traçada. Aumentar este parâmetro cria uma linha formada por uma série de círculos.</translation>
    </message>
    <message>
        <source>Aspect, %</source>
        <comment>Common</comment>
        <translation>Aspecto, %</translation>
    </message>
    <message>
        <source>All_HINT_Aspect</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aspecto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O achatamento da ponta. Em 1 a ferramenta vira uma linha, em 100 é um círculo e nos valores intermediários uma elipse.</translation>
    </message>
    <message>
        <source>Angle, degree</source>
        <comment>Common</comment>
        <translation>Ângulo, °</translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ângulo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O ângulo de rotação do pincel (em graus, 0-180).</translation>
    </message>
    <message>
        <source>Is Ellipse</source>
        <comment>Common</comment>
        <translation>Pincel redondo</translation>
    </message>
    <message>
        <source>All_HINT_Ellipse</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elipse&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ponta do pincel é uma elipse em vez de um círculo.</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Common</comment>
        <translation>Ruído</translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ruído&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A opção adiciona ruído a um pincel de borda suave. Com &lt;b&gt;Dureza&lt;/b&gt; baixa e &lt;b&gt;Espaçamento&lt;/b&gt; alto, obtém-se mais ruído</translation>
    </message>
    <message>
        <source>Auto Repeat</source>
        <comment>Common</comment>
        <translation>Repetição automática</translation>
    </message>
    <message>
        <source>All_HINT_AutoRepeate</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Repetição automática&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enquanto o botão fica pressionado sem mover, o pincel continua pintando no mesmo lugar.</translation>
    </message>
    <message>
        <source>Opacity Fade, steps</source>
        <comment>Common</comment>
        <translation>Esmaecer opacidade</translation>
    </message>
    <message>
        <source>All_HINT_FadeOpacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esmaecer opacidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O número de passos em que a opacidade do traço esmaece; 0 significa sem esmaecimento.</translation>
    </message>
    <message>
        <source>Fill Fade, steps</source>
        <comment>Common</comment>
        <translation>Esmaecer preenchimento</translation>
    </message>
    <message>
        <source>All_HINT_FadeFill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esmaecer preenchimento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O número de passos em que o preenchimento do traço esmaece; 0 significa sem esmaecimento.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HistoryBrush</comment>
        <translation>Tamanho, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A largura máxima de uma linha traçada com o pincel (em pixels).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>HistoryBrush</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O desfoque das bordas da ferramenta. Quanto maior o valor, mais dura a borda do pincel.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O grau de restauração ao estado original. Em valores baixos há menos restauração e mais mistura com o efeito; em 100% a imagem original é restaurada mais completamente.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>CloneStamp</comment>
        <translation>Tamanho, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O diâmetro da origem usada na clonagem (em pixels).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>CloneStamp</comment>
        <translation>Dureza, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O desfoque das bordas do fragmento. Quanto maior o valor, menos a borda do fragmento se mistura ao fundo.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A opacidade do fragmento em relação ao fundo. Quanto menor o valor, mais pálido o fragmento.</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>CloneStamp</comment>
        <translation>Alinhado</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alinhado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Com a caixa marcada, cria-se um único clone com as informações em volta da origem escolhida: a cada clique esquerdo, o clone é tirado da área correspondente. 
&lt;br&gt;Com a caixa desmarcada, a cada vez que o botão é solto, o cursor volta à mesma área de origem.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HealingBrush</comment>
        <translation>Tamanho, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HealingBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O diâmetro da origem usada na clonagem (em pixels).</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>HealingBrush</comment>
        <translation>Alinhado</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alinhado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Com a caixa marcada, cria-se um único clone com as informações em volta da origem escolhida: a cada clique esquerdo, o clone é tirado da área correspondente. 
&lt;br&gt;Com a caixa desmarcada, a cada vez que o botão é solto, o cursor volta à mesma área de origem.</translation>
    </message>
    <message>
        <source>Horizontal Flip</source>
        <comment>CloneStamp</comment>
        <translation>Inverter horizontal</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipHor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Inverter horizontal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Marcar a caixa espelha o clone em torno do eixo vertical, trocando os lados esquerdo e direito.</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <comment>CloneStamp</comment>
        <translation>Inverter vertical</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipVert</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Inverter vertical&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Marcar a caixa vira o clone de cabeça para baixo.</translation>
    </message>
    <message>
        <source>Scaling, %</source>
        <comment>CloneStamp</comment>
        <translation>Escala, %</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Scaling</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Escala&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O tamanho do clone em relação ao fragmento original.</translation>
    </message>
    <message>
        <source>Artistic Cloning</source>
        <comment>HealingBrush</comment>
        <translation>Clonagem artística</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Artistic</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Clonagem artística (modo CA)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A caixa desativa temporariamente a adaptação do clone ao fundo. Útil ao clonar de uma imagem grande ou montar um clone com várias partes de uma imagem. Para remover uma parte do clone, pressione &lt;b&gt;Ctrl&lt;/b&gt; no Windows, &lt;b&gt;Cmd&lt;/b&gt; no Macintosh. 
O clone é processado automaticamente quando a caixa é desmarcada.</translation>
    </message>
    <message>
        <source>Select an image source: hold down the Alt-key and then click on the area.</source>
        <translation>Escolha uma origem: mantenha a tecla Alt pressionada e clique na área.</translation>
    </message>
    <message>
        <source>Source data has been moved, deleted or resized
(needs mark the reference point again).</source>
        <translation>Os dados de origem foram alterados ou excluídos. Escolha um novo ponto de referência!</translation>
    </message>
    <message>
        <source>Source and current data have different color mode.</source>
        <translation>Modos de cor diferentes.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nova</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Subtrair</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Interseção</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nova&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ao criar uma nova seleção, a seleção anterior desaparece.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Adicionar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A seleção aumenta com os novos fragmentos.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrair&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo remove uma parte da seleção.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Interseção&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo mantém apenas a área comum das seleções.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Midtones</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Meios-tons</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Range:</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Intervalo:</translation>
    </message>
    <message>
        <source>Saturate</source>
        <comment>SpongeTool</comment>
        <translation>Saturar</translation>
    </message>
    <message>
        <source>Desaturate</source>
        <comment>SpongeTool</comment>
        <translation>Dessaturar</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>SpongeTool</comment>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto o pincel clareia a imagem em uma pincelada.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto o pincel escurece a imagem em uma pincelada.</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto o pincel altera a saturação em uma pincelada.</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intervalo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os tons que o pincel clareia: sombras, meios-tons ou realces.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intervalo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os tons que o pincel escurece: sombras, meios-tons ou realces.</translation>
    </message>
    <message>
        <source>To change its transparency, duplicate the layer: the copy can be unlocked.</source>
        <translation>Para alterar a transparência, duplique a camada: a cópia pode ser desbloqueada.</translation>
    </message>
    <message>
        <source>There are no suitable layers for moving</source>
        <translation>Não há camadas que possam ser movidas</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Difusão</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Do centro</translation>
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
        <translation>Proporção fixa</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Tamanho fixo</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty selection</source>
        <translation>Não é possível transformar uma seleção vazia.</translation>
    </message>
    <message>
        <source>Can&apos;t transform locked selection</source>
        <translation>Não é possível transformar uma seleção bloqueada. Desbloqueie-a.</translation>
    </message>
    <message>
        <source>Invalid transform image mode</source>
        <translation>A imagem inteira só pode ser girada ou espelhada.</translation>
    </message>
    <message>
        <source>Layer move locked</source>
        <translation>O movimento da camada está bloqueado! Para transformá-la, desbloqueie-a.</translation>
    </message>
    <message>
        <source>Group contains locked layer</source>
        <translation>O grupo contém uma camada bloqueada.</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty layer</source>
        <translation>Não é possível transformar uma camada vazia.</translation>
    </message>
    <message>
        <source>Layer mask move locked</source>
        <translation>A máscara da camada não pode ser movida: a camada não tem máscara ou o seu movimento está bloqueado.</translation>
    </message>
    <message>
        <source>There are no suitable layers for transform</source>
        <translation>Nenhuma das camadas escolhidas pode ser transformada.</translation>
    </message>
</context>
<context>
    <name>BrushesArtistic</name>
    <message>
        <source>Drop Density</source>
        <comment>OilGun</comment>
        <translation>Densidade das gotas</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropDensity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densidade das gotas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A densidade das gotas em toda a área de um traço. Em valores altos, mais gotas são lançadas.</translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>OilGun</comment>
        <translation>Tamanho das gotas</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho das gotas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O diâmetro de cada gota. Gotas grandes se juntam em uma linha irregular de bordas ásperas.</translation>
    </message>
    <message>
        <source>Relief, %</source>
        <comment>Common</comment>
        <translation>Relevo, %</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Preenchimento, %</translation>
    </message>
    <message>
        <source>All_HINT_Relief</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Relevo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O destaque da marca das cerdas e do relevo da tinta.</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preenchimento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A densidade da tinta em um único traço. Em valores baixos, o traço deposita uma tinta mais fina.</translation>
    </message>
    <message>
        <source>Paint Reserve, %</source>
        <comment>Common</comment>
        <translation>Reserva de tinta, %</translation>
    </message>
    <message>
        <source>All_HINT_PaintReserve</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reserva de tinta&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O comprimento de um traço até a tinta acabar. Depois disso, o pincel deixa um traço em relevo e esmaecido.</translation>
    </message>
    <message>
        <source>Color Mixing</source>
        <comment>Common</comment>
        <translation>Mistura de cores</translation>
    </message>
    <message>
        <source>All_HINT_ColorMixing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mistura de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Marcada, os traços ficam molhados e se misturam à tinta molhada que cruzam. Desmarcada, a tinta seca e não se mistura.</translation>
    </message>
    <message>
        <source>Pen Tilt, %</source>
        <comment>Common</comment>
        <translation>Inclinação, %</translation>
    </message>
    <message>
        <source>All_HINT_Tilting</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Inclinação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A inclinação do lápis: uma borda da linha é mais fraca que a outra.</translation>
    </message>
    <message>
        <source>Granularity, %</source>
        <comment>Common</comment>
        <translation>Granulação, %</translation>
    </message>
    <message>
        <source>All_HINT_Granular</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Granulação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ruído granulado na linha; aparece mais com um preenchimento baixo.</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Red</source>
        <translation>Vermelho</translation>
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
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarelo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Preto</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosidade</translation>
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
        <translation>Seleção</translation>
    </message>
</context>
<context>
    <name>ChannelsComponent</name>
    <message>
        <source>Clear Alpha</source>
        <translation>Limpar alfa</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Desmarcar</translation>
    </message>
    <message>
        <source>Inverse Selection</source>
        <translation>Inverter seleção</translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation>Remover máscara</translation>
    </message>
    <message>
        <source>Apply Mask</source>
        <translation>Aplicar máscara</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Adicionar máscara à seleção</translation>
    </message>
    <message>
        <source>Exclude Mask form Selection</source>
        <translation>Subtrair máscara da seleção</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Interseção da máscara com a seleção</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Seleção para máscara (revelar)</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Seleção para máscara (ocultar)</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Adicionar alfa à seleção</translation>
    </message>
    <message>
        <source>Exclude Alpha form Selection</source>
        <translation>Subtrair alfa da seleção</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Interseção do alfa com a seleção</translation>
    </message>
    <message>
        <source>HINT_DrawDirect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tons de cinza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawDirect3Map</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trimap&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Um trimap é uma imagem em tons de cinza com apenas três cores (preto: transparente, cinza: semitransparente, branco: opaco).</translation>
    </message>
    <message>
        <source>HINT_DrawMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Destacado em vermelho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawInvertedQuickMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vermelho invertido&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnBack</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fundo preto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnWhite</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fundo branco&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Draw Direct</source>
        <translation>Tons de cinza</translation>
    </message>
    <message>
        <source>Draw Direct 3 Map</source>
        <translation>Trimap</translation>
    </message>
    <message>
        <source>Draw Mask</source>
        <translation>Destacado em vermelho</translation>
    </message>
    <message>
        <source>Draw Inverted Mask</source>
        <translation>Vermelho invertido</translation>
    </message>
    <message>
        <source>Draw On Back</source>
        <translation>Fundo preto</translation>
    </message>
    <message>
        <source>Draw On White</source>
        <translation>Fundo branco</translation>
    </message>
    <message>
        <source>Channel Visiblility</source>
        <translation>Visibilidade do canal</translation>
    </message>
    <message>
        <source>HINT_ChannelVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Visibilidade do canal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o indicador de visibilidade para ocultar ou mostrar o canal.</translation>
    </message>
    <message>
        <source>Channel Draw Mode</source>
        <translation>Modo de exibição do canal</translation>
    </message>
    <message>
        <source>HINT_ChannelDrawMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de exibição do canal alfa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Você pode ajustar o modo de exibição do canal alfa no menu suspenso.</translation>
    </message>
    <message>
        <source>Channel Thumbnail</source>
        <translation>Miniatura do canal</translation>
    </message>
    <message>
        <source>HINT_ChannelThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura do canal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;À esquerda do nome de um canal há um indicador de visibilidade e uma miniatura que mostra todas as alterações feitas nesse canal. </translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Nome do canal</translation>
    </message>
    <message>
        <source>HINT_ChannelName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nome do canal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O nome do canal. Clique nele para editar apenas esse canal.</translation>
    </message>
</context>
<context>
    <name>ColorComponentMenu</name>
    <message>
        <source>Grayscale</source>
        <translation>Tons de cinza</translation>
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
        <translation>Selecionar cor</translation>
    </message>
    <message>
        <source>Web Colors #</source>
        <translation>Cores da web #</translation>
    </message>
    <message>
        <source>Custom colors</source>
        <translation>Cores personalizadas</translation>
    </message>
    <message>
        <source>Add to Custom Colors</source>
        <translation>Adicionar às cores personalizadas</translation>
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
        <translation>Cinza</translation>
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
        <translation>Geral</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canais</translation>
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
        <translation>Mesclar se</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta camada</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Camada subjacente</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passagem</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolver</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Escurecer</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicação</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Superexposição de cores</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Clarear</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Tela</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Subexposição de cores</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Subexposição linear</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sobrepor</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz direta</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferença</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusão</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtração</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Divisão</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Carregar imagem de arquivo</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carregar imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carrega uma imagem de um arquivo.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salvar a imagem final em um arquivo</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salvar imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva a imagem final em um arquivo.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir a imagem final</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imprimir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imprime a imagem final.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajuda&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre as páginas de ajuda do programa. Pressione &lt;b&gt;F1&lt;/b&gt; para abri-las rapidamente.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Sobre o programa</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobre&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o nome, a versão e o fabricante do programa.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar o resultado à imagem</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aplica o resultado à imagem do aplicativo hospedeiro e fecha a janela. Pressione &lt;b&gt;Ctrl+S&lt;/b&gt; para aplicar rapidamente.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferências&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre as preferências do programa: idioma, estilo, escala da interface, dicas e teclas de atalho.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Executar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Executa o processamento.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desfazer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desfaz a última alteração. Pressione &lt;b&gt;Ctrl+Z&lt;/b&gt; para desfazer rapidamente.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refazer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Refaz a alteração desfeita. Pressione &lt;b&gt;Ctrl+Y&lt;/b&gt; para refazer rapidamente.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Processamento em lote&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Processa vários arquivos de uma vez.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Compartilhar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Publica a imagem em um serviço da web.</translation>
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
        <translation>Proporção</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Aparar</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Superior</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Esquerda</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Inferior</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Direita</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Cor da proteção</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Cor da fonte</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacidade:</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Sem restrição</translation>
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
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Camada %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation> Excluir o grupo &quot;%1&quot; e seu conteúdo, ou apenas o grupo?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Grupo e conteúdo</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Apenas o grupo</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Ponto de verificação %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>cópia</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Seleção %1</translation>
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
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espaço de cor incompatível</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>O nome de predefinição &quot;%1&quot; é reservado</translation>
    </message>
    <message>
        <source>Crop the image?</source>
        <translation>Cortar a imagem?</translation>
    </message>
    <message>
        <source>Delete Cropped Area</source>
        <translation>Excluir área cortada</translation>
    </message>
    <message>
        <source>Hide Cropped Area</source>
        <translation>Ocultar área cortada</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Espaço de trabalho não definido</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espaço de trabalho em transação</translation>
    </message>
    <message>
        <source>Shape Transform</source>
        <translation>Transformação de forma</translation>
    </message>
    <message>
        <source>Selection bound box doesn&apos;t contain any pixels</source>
        <translation>A caixa da seleção não contém pixels</translation>
    </message>
    <message>
        <source>Text Layer is empty</source>
        <translation>A camada de texto está vazia</translation>
    </message>
    <message>
        <source>Convert to Free Text</source>
        <translation>Converter em texto livre</translation>
    </message>
    <message>
        <source>Convert to Paragraph Text</source>
        <translation>Converter em texto de parágrafo</translation>
    </message>
    <message>
        <source>Apply the transformation?</source>
        <translation>Aplicar a transformação?</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Trim Alpha</source>
        <translation>Aparar pelo alfa</translation>
    </message>
    <message>
        <source>Trim Selection</source>
        <translation>Aparar pela seleção</translation>
    </message>
    <message>
        <source>Top Left Color</source>
        <translation>Cor superior esquerda</translation>
    </message>
    <message>
        <source>Right Bottom Color</source>
        <translation>Cor inferior direita</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Excluir a predefinição personalizada</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Salvar a predefinição personalizada</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Cancelar o salvamento da predefinição personalizada</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cortar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta corta partes da imagem para remover áreas indesejadas, melhorar o enquadramento ou transformar um retângulo em quadrado e vice-versa.</translation>
    </message>
    <message>
        <source>HINT_TextTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Texto &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O texto é adicionado como bloco em uma caixa delimitadora ou como linha digitada livremente.</translation>
    </message>
    <message>
        <source>HINT_Transform</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transformar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dimensiona, gira, inclina ou move a camada ativa ou a seleção. Arraste as alças ou digite os valores na barra superior; pressione &lt;b&gt;Enter&lt;/b&gt; para aplicar ou &lt;b&gt;Esc&lt;/b&gt; para cancelar.</translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Spray artístico (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Borrifa a tinta não em linha contínua, mas em gotas com relevo espalhadas ao longo do traço.</translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borracha artística (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apaga na camada artística selecionada: muda a transparência dos pixels e remove o relevo da tinta.</translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Giz (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traça linhas suaves e texturizadas com bordas porosas.</translation>
    </message>
    <message>
        <source>HINT_ArtBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel a óleo (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinta traços com relevo. As cerdas levam a própria tinta, secam ao longo do traço e recolhem a tinta molhada que cruzam.</translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rolo (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deixa traços planos e porosos cuja densidade varia ao longo da linha.</translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Marcador (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traça linhas lisas e translúcidas com tinta que flui sem parar.</translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápis artístico (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traça linhas de contornos nítidos e aplica a tinta sem relevo.</translation>
    </message>
    <message>
        <source>HINT_Eyedropper</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Conta-gotas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O conta-gotas colhe uma cor da imagem, que se torna a cor principal da paleta &lt;b&gt;Cor&lt;/b&gt;. Movendo o conta-gotas com a tecla &lt;b&gt;Shift&lt;/b&gt; pressionada, você colhe a média de todos os pixels no caminho do cursor. Pressione &lt;b&gt;I&lt;/b&gt; para acessá-lo rapidamente. </translation>
    </message>
    <message>
        <source>HINT_BlurTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta suaviza a imagem onde você pinta. Para acessá-la rapidamente e alternar entre &lt;b&gt;Desfoque&lt;/b&gt;, &lt;b&gt;Nitidez&lt;/b&gt; e &lt;b&gt;Borrar&lt;/b&gt;, pressione &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SharpenTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nitidez&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta deixa mais nítidos os detalhes da imagem onde você pinta. Para acessá-la rapidamente e alternar entre &lt;b&gt;Desfoque&lt;/b&gt;, &lt;b&gt;Nitidez&lt;/b&gt; e &lt;b&gt;Borrar&lt;/b&gt;, pressione &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_DodgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexposição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta clareia a imagem onde você pinta. Para acessá-la rapidamente e alternar entre &lt;b&gt;Subexposição&lt;/b&gt;, &lt;b&gt;Superexposição&lt;/b&gt; e &lt;b&gt;Esponja&lt;/b&gt;, pressione &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_BurnTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Superexposição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta escurece a imagem onde você pinta. Para acessá-la rapidamente e alternar entre &lt;b&gt;Subexposição&lt;/b&gt;, &lt;b&gt;Superexposição&lt;/b&gt; e &lt;b&gt;Esponja&lt;/b&gt;, pressione &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SpongeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esponja&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta aumenta ou reduz a saturação das cores onde você pinta. Para acessá-la rapidamente e alternar entre &lt;b&gt;Subexposição&lt;/b&gt;, &lt;b&gt;Superexposição&lt;/b&gt; e &lt;b&gt;Esponja&lt;/b&gt;, pressione &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SmudgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borrar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta mistura as cores deslocando os pixels, como um dedo passando em tinta fresca. Para acessá-la rapidamente e alternar entre &lt;b&gt;Desfoque&lt;/b&gt;, &lt;b&gt;Nitidez&lt;/b&gt; e &lt;b&gt;Borrar&lt;/b&gt;, pressione &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_ColorPencil</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápis &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta traça linhas à mão livre com bordas duras. Pressione &lt;b&gt;P&lt;/b&gt; para acessá-la rapidamente. </translation>
    </message>
    <message>
        <source>HINT_ColorBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O pincel traça linhas à mão livre com bordas suaves. Pressione &lt;b&gt;B&lt;/b&gt; para acessá-lo rapidamente. </translation>
    </message>
    <message>
        <source>HINT_Eraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borracha&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A borracha altera a transparência da imagem. Ao salvar, não escolha formatos sem transparência (por exemplo, JPEG): as áreas transparentes serão substituídas por branco. Pressione &lt;b&gt;E&lt;/b&gt; para acessar rapidamente esta ferramenta e alternar entre &lt;b&gt;Borracha&lt;/b&gt; e &lt;b&gt;Pincel do histórico&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SprayTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt; Spray &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta imita tinta borrifada sobre uma imagem. Não aplica a tinta em camada contínua, mas em gotículas espalhadas ao longo do traço. Pressione &lt;b&gt;A&lt;/b&gt; para acessá-la rapidamente. </translation>
    </message>
    <message>
        <source>HINT_MoveTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ferramenta Mover&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta move as camadas ativas, os pixels selecionados e as guias. Pressione &lt;b&gt;M&lt;/b&gt; para acessá-la rapidamente.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ferramenta Mão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arraste a imagem para ver outras partes. Clique duas vezes no botão da ferramenta para ajustar a imagem à janela. Pressione &lt;b&gt;Alt+H&lt;/b&gt; para acessá-la rapidamente; mantenha a &lt;b&gt;barra de espaço&lt;/b&gt; pressionada para usá-la com outra ferramenta ativa.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ferramenta Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique na imagem para ampliar, Alt+clique para reduzir. Clique duas vezes no botão da ferramenta para ver a imagem em 100%. Pressione &lt;b&gt;Z&lt;/b&gt; para acessá-la rapidamente.</translation>
    </message>
    <message>
        <source>HINT_HistoryBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel do histórico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O pincel restaura uma área da imagem ao seu estado original.</translation>
    </message>
    <message>
        <source>HINT_CloneStamp</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carimbo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta clona uma parte da imagem mantendo a paleta de cores, as sombras, as texturas, a iluminação e as demais características da parte clonada. Pressione &lt;b&gt;S&lt;/b&gt; para acessá-la rapidamente. &lt;br&gt;Para definir a origem, mantenha pressionada a tecla &lt;b&gt;Alt&lt;/b&gt; no Windows, &lt;b&gt;Option&lt;/b&gt; no Macintosh, e clique na área a clonar.  </translation>
    </message>
    <message>
        <source>HINT_VelantheBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Velanthe Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta copia um fragmento da imagem adaptando o clone à paleta de cores, ao tom, à textura etc. do novo fundo. Pressione &lt;b&gt;H&lt;/b&gt; para acessá-la rapidamente. &lt;br&gt;Para definir a origem, mantenha pressionada a tecla &lt;b&gt;Alt&lt;/b&gt; no Windows, &lt;b&gt;Option&lt;/b&gt; no Macintosh, e clique na área a clonar. </translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Letreiro retangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta seleciona áreas retangulares e quadradas. Arraste com o botão esquerdo do mouse sobre a área que deseja selecionar.</translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Letreiro elíptico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta seleciona áreas elípticas ou circulares. Arraste com o botão esquerdo do mouse sobre a área que deseja selecionar.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Laço&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; A ferramenta cria seleções à mão livre. Arraste para desenhar uma linha de seleção em volta de um objeto. Ao soltar o botão esquerdo, o contorno se fecha e o último ponto é ligado ao primeiro.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Laço poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; A ferramenta cria uma seleção de segmentos retos. Mova o cursor e clique em cada ponto: o programa traça automaticamente uma reta entre dois pontos. Para fechar o contorno, leve o cursor ao primeiro ponto ou clique duas vezes no último.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Parar</translation>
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
        <translation>Erro de leitura!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Erro de posicionamento!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Erro de gravação!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Arquivo danificado!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espaço de cor não suportado!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado pelo usuário</translation>
    </message>
    <message>
        <source>The camera colour matrix is missing</source>
        <translation>A matriz de cores da câmera está faltando</translation>
    </message>
    <message>
        <source>The colour filter pattern of the raw data is not supported</source>
        <translation>O padrão do filtro de cores dos dados brutos não é suportado</translation>
    </message>
    <message>
        <source>The pixel aspect of the raw image is out of range</source>
        <translation>A proporção de pixel da imagem bruta está fora do intervalo</translation>
    </message>
    <message>
        <source>The white level of the raw data is out of range</source>
        <translation>O nível de branco dos dados brutos está fora do intervalo</translation>
    </message>
    <message>
        <source>The tone curve of the camera is not valid</source>
        <translation>A curva de tons da câmera não é válida</translation>
    </message>
    <message>
        <source>The raw data has too few black levels</source>
        <translation>Os dados brutos têm poucos níveis de preto</translation>
    </message>
    <message>
        <source>The linearization table is empty</source>
        <translation>A tabela de linearização está vazia</translation>
    </message>
    <message>
        <source>The tone curve is empty</source>
        <translation>A curva de tons está vazia</translation>
    </message>
    <message>
        <source>The raw image lacks the channels of its colour matrix</source>
        <translation>Faltam à imagem bruta os canais da sua matriz de cores</translation>
    </message>
    <message>
        <source>The colour matrix does not fit the raw image</source>
        <translation>A matriz de cores não corresponde à imagem bruta</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressão não suportada: %1</translation>
    </message>
    <message>
        <source>Progressive JPEG compression in TIFF files is not supported</source>
        <translation>A compressão JPEG progressiva em arquivos TIFF não é suportada</translation>
    </message>
    <message>
        <source>Lossless JPEG compression in TIFF files is not supported</source>
        <translation>A compressão JPEG sem perdas em arquivos TIFF não é suportada</translation>
    </message>
    <message>
        <source>Arithmetic-coded JPEG compression in TIFF files is not supported</source>
        <translation>A compressão JPEG com codificação aritmética em arquivos TIFF não é suportada</translation>
    </message>
    <message>
        <source>Hierarchical JPEG compression in TIFF files is not supported</source>
        <translation>A compressão JPEG hierárquica em arquivos TIFF não é suportada</translation>
    </message>
    <message>
        <source>Unsupported opcode: %1</source>
        <translation>Código de operação não suportado: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profundidade de bits não suportada!</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Não é possível criar DngFileStruct!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exceção desconhecida</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Não é possível abrir o arquivo</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de arquivo inválido</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>O arquivo é sequencial!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>BigTIFF files are not supported</source>
        <translation>Arquivos BigTIFF não são suportados</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Não é possível criar JpegFileStruct!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erro de CRC!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Tamanho de bloco inválido!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Leitura além do fim do arquivo!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Bloco &quot;IDAT&quot; ausente!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Bloco &quot;IEND&quot; ausente!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>A largura da imagem é zero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>A altura da imagem é zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profundidade de bits inválida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo de cor inválido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Método de compressão desconhecido!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Método de filtro desconhecido!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Método de entrelaçamento desconhecido!</translation>
    </message>
    <message>
        <source>Invalid bit depth for the color type!</source>
        <translation>Profundidade de bits inválida para o tipo de cor!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>A imagem é grande demais!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Tamanho de paleta inválido!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Erro de leitura</translation>
    </message>
    <message>
        <source>Bad image size!</source>
        <translation>Tamanho de imagem inválido!</translation>
    </message>
    <message>
        <source>Too many layers!</source>
        <translation>Camadas demais!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Não é possível criar PsdFileStruct!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Tag inválida!</translation>
    </message>
    <message>
        <source>Can not create %1!</source>
        <translation>Não é possível criar %1!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Tag TIFF inválida!</translation>
    </message>
    <message>
        <source>Exif</source>
        <translation>Exif</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Não é possível criar TiffFileStruct!</translation>
    </message>
    <message>
        <source>Image too large</source>
        <translation>Imagem grande demais</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, which TIFF cannot hold</source>
        <translation>O arquivo passaria de 4 GiB, o que o TIFF não comporta</translation>
    </message>
    <message>
        <source>The transparency was composited onto white.</source>
        <translation>A transparência foi composta sobre branco.</translation>
    </message>
    <message>
        <source>%1-bit JPEG is not supported</source>
        <translation>JPEG de %1 bits não é suportado</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Memória insuficiente</translation>
    </message>
    <message>
        <source>Lossless JPEG is not supported</source>
        <translation>O JPEG sem perdas não é suportado</translation>
    </message>
    <message>
        <source>Hierarchical JPEG is not supported</source>
        <translation>O JPEG hierárquico não é suportado</translation>
    </message>
    <message>
        <source>neither a regular file, a character device nor a FIFO</source>
        <translation>nem um arquivo comum, nem um dispositivo de caracteres, nem um FIFO</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than its data can back</source>
        <translation>O arquivo JPEG tem mais varreduras do que os seus dados podem sustentar</translation>
    </message>
    <message>
        <source>Comments past the first %1 were left out (%2 more)</source>
        <translation>Os comentários após os primeiros %1 foram omitidos (mais %2)</translation>
    </message>
    <message>
        <source>The extended XMP data were left out</source>
        <translation>Os dados XMP estendidos foram omitidos</translation>
    </message>
    <message>
        <source>Metadata of tags this program does not know was left out: %1</source>
        <translation>Os metadados de etiquetas que este programa não conhece foram omitidos: %1</translation>
    </message>
    <message>
        <source>The camera&apos;s maker note was left out: its offsets point into the camera&apos;s own file</source>
        <translation>A nota do fabricante da câmera foi omitida: os seus deslocamentos apontam para o arquivo próprio da câmera</translation>
    </message>
    <message>
        <source>Metadata that EXIF has no place for was left out: %1</source>
        <translation>Os metadados sem lugar no EXIF foram omitidos: %1</translation>
    </message>
    <message>
        <source>Metadata that this writer does not write into PNG files was left out: %1</source>
        <translation>Os metadados que este programa não grava em ficheiros PNG foram omitidos: %1</translation>
    </message>
    <message>
        <source>The blending ranges of single channels of the layer &quot;%1&quot; were left out.</source>
        <translation>Os intervalos de mesclagem dos canais individuais da camada &quot;%1&quot; foram omitidos.</translation>
    </message>
    <message>
        <source>The vector mask of the layer &quot;%1&quot; was left out.</source>
        <translation>A máscara vetorial da camada &quot;%1&quot; foi omitida.</translation>
    </message>
    <message>
        <source>The damaged text of the text layer &quot;%1&quot; was left out.</source>
        <translation>O texto danificado da camada de texto &quot;%1&quot; foi omitido.</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than the %1 it may have</source>
        <translation>O ficheiro JPEG tem mais varrimentos do que os %1 permitidos</translation>
    </message>
    <message>
        <source>%1 files hold at most %2 pixels a side</source>
        <translation>Os ficheiros %1 contêm no máximo %2 píxeis por lado</translation>
    </message>
    <message>
        <source>PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000</source>
        <translation>Os ficheiros PSD contêm no máximo 30.000 píxeis por lado; os ficheiros PSB até 300.000</translation>
    </message>
    <message>
        <source>The sensor data are missing: %1 bytes for %2 x %3 samples</source>
        <translation>Faltam os dados do sensor: %1 bytes para %2 x %3 amostras</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; block of the layer &quot;%2&quot; was skipped.</source>
        <translation>O bloco danificado &apos;%1&apos; da camada &quot;%2&quot; foi ignorado.</translation>
    </message>
    <message>
        <source>Metadata too large for a JPEG segment was left out: %1</source>
        <translation>Os metadados grandes demais para um segmento JPEG foram omitidos: %1</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Miniatura</translation>
    </message>
    <message>
        <source>The colour profile is larger than a JPEG file holds and was left out</source>
        <translation>O perfil de cores é maior do que um arquivo JPEG comporta e foi omitido</translation>
    </message>
    <message>
        <source>The colour profile is one of another colour space (%1) than the image&apos;s (%2); it was left out.</source>
        <translation>O perfil de cor pertence a outro espaço de cor (%1) que o da imagem (%2); foi omitido.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit images without alpha: the image is written uncompressed instead</source>
        <translation>A compressão JPEG só aceita imagens de 8 bits sem alfa: a imagem é gravada sem compressão</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; chunk was skipped.</source>
        <translation>O bloco &quot;%1&quot; danificado foi ignorado.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit Gray, RGB and CMYK images without alpha: the image was written with Deflate compression instead</source>
        <translation>A compressão JPEG só aceita imagens de 8 bits em tons de cinza, RGB e CMYK sem alfa: a imagem foi gravada com compressão Deflate</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Histórico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A paleta Histórico mostra a lista de todas as alterações feitas em um arquivo. Clicando em um item da lista, o arquivo volta a um estado anterior.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imagem original&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A miniatura da imagem original. Junto à miniatura aparecem as informações do arquivo: nome, tamanho (em pixels), modo de cor, perfil, data e hora de criação.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Informações do arquivo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Informações do arquivo: nome, tamanho (em pixels), modo de cor, perfil e data de criação.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Histórico de alterações&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O histórico de alterações é linear: se você volta a um estado intermediário e aplica uma ação, todas as ações seguintes da lista são removidas para sempre, exceto os pontos de verificação (colocados no topo da lista). Escolher &lt;b&gt;Abrir&lt;/b&gt; na lista devolve o arquivo ao estado inicial.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Criar novo documento</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Criar ponto de verificação</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Excluir estados</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Recolher grupo</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desfazer/refazer estado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão alterna entre dois estados da lista. </translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sair do modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sai do modo &lt;b&gt;Clonagem artística&lt;/b&gt; sem aplicar as alterações.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nova imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ponto de verificação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O ponto de verificação guarda o estado atual da imagem sem salvar o histórico das alterações. Para renomear um ponto de verificação, clique duas vezes no nome, digite o novo nome e pressione &lt;b&gt;Enter&lt;/b&gt; no Windows, &lt;b&gt;Return&lt;/b&gt; no Mac.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Excluir estados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clicar neste botão remove todos os estados abaixo do selecionado e leva todos os pontos de verificação ao topo da lista. Se um ponto de verificação estiver selecionado, ele é que será excluído.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recolher grupo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão junta todas as alterações em um único estado, removendo o histórico próprio de cada elemento. Depois, os elementos do grupo não podem mais ser editados individualmente.</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Novo documento</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Criar instantâneo</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Recolher</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Depois</translation>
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
        <translation>Efeitos</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Entalhe</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Sobreposição de cores</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra projetada</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interna</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Acetinado</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Brilho externo</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Brilho interno</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Traçado</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Chanfro</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Baixo-relevo</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Camadas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As camadas da imagem, a do topo primeiro. Clique em uma camada para ativá-la, no olho para ocultá-la ou mostrá-la, e use os botões abaixo da lista para adicionar, duplicar, agrupar ou excluir camadas.</translation>
    </message>
    <message>
        <source>Parameters Mode</source>
        <translation>Modo de parâmetros</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacidade:</translation>
    </message>
    <message>
        <source>Add Effect</source>
        <translation>Adicionar efeito</translation>
    </message>
    <message>
        <source>New Mask</source>
        <translation>Nova máscara</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Novo grupo</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Nova camada</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Excluir estados</translation>
    </message>
    <message>
        <source>Adjustment Layer</source>
        <translation>Camada de ajuste</translation>
    </message>
    <message>
        <source>Parent lock all</source>
        <translation>Bloquear tudo (superior)</translation>
    </message>
    <message>
        <source>Blending Options...</source>
        <translation>Opções de mesclagem...</translation>
    </message>
    <message>
        <source>Effect Options...</source>
        <translation>Opções de efeito...</translation>
    </message>
    <message>
        <source>Delete Effect</source>
        <translation>Excluir efeito</translation>
    </message>
    <message>
        <source>Layer Properties...</source>
        <translation>Propriedades da camada...</translation>
    </message>
    <message>
        <source>Duplicate...</source>
        <translation>Duplicar...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Reveal All to Layer Mask</source>
        <translation>Máscara: revelar tudo</translation>
    </message>
    <message>
        <source>Hide All to Layer Mask</source>
        <translation>Máscara: ocultar tudo</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Máscara: revelar seleção</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Máscara: ocultar seleção</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Ativar máscara de camada</translation>
    </message>
    <message>
        <source>Delete Layer Mask</source>
        <translation>Excluir máscara de camada</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Aplicar máscara de camada</translation>
    </message>
    <message>
        <source>Link Layer Mask</source>
        <translation>Vincular máscara de camada</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterizar camada</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Agrupar camadas</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Desagrupar camadas</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Mesclar camadas</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Mesclar grupo</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Mesclar visíveis</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Mesclar tudo</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>Trazer para a frente</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Avançar</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Recuar</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>Enviar para trás</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Adicionar máscara à seleção</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Subtrair máscara da seleção</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Interseção da máscara com a seleção</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Adicionar alfa à seleção</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Subtrair alfa da seleção</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Interseção do alfa com a seleção</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desbloqueada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nada da camada está bloqueado. Clique no cadeado para escolher o que proteger.</translation>
    </message>
    <message>
        <source>HINT_LockImagePixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear pixels da imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os pixels da camada não podem ser pintados nem alterados.</translation>
    </message>
    <message>
        <source>HINT_LockTransparentPixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear pixels transparentes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Só as partes opacas da camada podem ser pintadas; seus pixels transparentes continuam transparentes.</translation>
    </message>
    <message>
        <source>HINT_LockPosition</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear posição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada não pode ser movida.</translation>
    </message>
    <message>
        <source>HINT_LockAll</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear tudo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada não pode ser alterada nem movida.</translation>
    </message>
    <message>
        <source>Raster Layer</source>
        <translation>Camada de píxeis</translation>
    </message>
    <message>
        <source>Artistic Layer</source>
        <translation>Camada artística</translation>
    </message>
    <message>
        <source>Shapes Layer</source>
        <translation>Camada de forma</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Desbloqueada</translation>
    </message>
    <message>
        <source>Lock Image Pixels</source>
        <translation>Bloquear pixels da imagem</translation>
    </message>
    <message>
        <source>Lock Transparent Pixels</source>
        <translation>Bloquear pixels transparentes</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Bloquear posição</translation>
    </message>
    <message>
        <source>Lock All</source>
        <translation>Bloquear tudo</translation>
    </message>
    <message>
        <source>Layer Visiblility</source>
        <translation>Visibilidade da camada</translation>
    </message>
    <message>
        <source>Layer Mask linked to layer</source>
        <translation>Máscara vinculada à camada</translation>
    </message>
    <message>
        <source>%1 parameters</source>
        <translation>%1: parâmetros</translation>
    </message>
    <message>
        <source>Layer Thumbnail</source>
        <translation>Miniatura da camada</translation>
    </message>
    <message>
        <source>Layer Mask Thumbnail</source>
        <translation>Miniatura da máscara de camada</translation>
    </message>
    <message>
        <source>Layer Name</source>
        <translation>Nome da camada</translation>
    </message>
    <message>
        <source>HINT_LayerVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Visibilidade da camada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o indicador de visibilidade para ocultar ou mostrar a camada.</translation>
    </message>
    <message>
        <source>HINT_Layer Mask linked to layer</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vínculo da máscara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enquanto o vínculo é exibido, a máscara se move junto com a camada. Clique nele para desvincular ou vincular.</translation>
    </message>
    <message>
        <source>HINT_Parameters %1</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;%1: parâmetros&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para alterar os parâmetros da camada.</translation>
    </message>
    <message>
        <source>HINT_LayerThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura da camada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O conteúdo da camada. Clique nela para editar os pixels da camada.</translation>
    </message>
    <message>
        <source>HINT_LayerMaskThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura da máscara de camada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A máscara da camada. Clique nela para editar a máscara; Shift-clique para desativá-la ou ativá-la.</translation>
    </message>
    <message>
        <source>HINT_LayerName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nome da camada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique duas vezes no nome para renomear a camada.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Página inicial de %1...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Ajustar imagem</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O quadro mostra a parte da imagem vista na janela da imagem. Arraste o quadro para percorrer a imagem; use o controle deslizante, os botões ou o campo de escala para o zoom.</translation>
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
        <translation>Reduzir escala</translation>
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
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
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
        <translation>Envie-nos o arquivo de registro &quot;NEMRO.log&quot; para %1</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Não é possível iniciar a aceleração de hardware:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Nenhum acelerador gráfico 3D foi encontrado.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>A placa de vídeo &lt;%1&gt; não suporta os recursos necessários:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Tamanho de textura muito pequeno: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Estágios de mesclagem insuficientes: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato de textura não suportado: %1
</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Compartilhar no %1</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::DropboxPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicação no %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando a imagem...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Clique em &quot;Entrar&quot; para entrar no %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ocorreu um erro!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Enviando...</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Pasta de envio</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagem publicada. Clique em &quot;Mostrar&quot; para vê-la</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Você entrou como </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FacebookPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicação no %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Selecione o álbum:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publicar em nome de </translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando a imagem...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Clique em &quot;Entrar&quot; para entrar no %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ocorreu um erro!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Enviando...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escreva algo:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>O programa precisa de acesso aos seus álbuns de fotos e de permissão de publicação para enviar fotos em seu nome</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagem publicada. Clique em &quot;Mostrar&quot; para vê-la</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Você entrou como </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FlickrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicação no %1</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Este produto usa a API do Flickr, mas não é endossado nem certificado pelo Flickr.</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando a imagem...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Clique em &quot;Entrar&quot; para entrar no %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ocorreu um erro!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escreva algo:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Enviando...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagem publicada. Clique em &quot;Mostrar&quot; para vê-la</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Você entrou como </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PicasaPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicação no %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Selecione o álbum:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando a imagem...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Clique em &quot;Entrar&quot; para entrar no %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ocorreu um erro!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escreva algo:</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Criando novo álbum...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Enviando...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagem publicada. Clique em &quot;Mostrar&quot; para vê-la</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Você entrou como </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PublishDialog</name>
    <message>
        <source>Made with </source>
        <translation>Feito com </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
    <message>
        <source>%1 is not configured: its addresses and client id go in the group &quot;Endpoints/%1&quot; of %2.</source>
        <translation>%1 não está configurado: os endereços e o ID de cliente ficam no grupo &quot;Endpoints/%1&quot; de %2.</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TumblrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicação no %1</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Selecione o blog:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando a imagem...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Clique em &quot;Entrar&quot; para entrar no %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ocorreu um erro!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escreva algo:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Enviando...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagem publicada. Clique em &quot;Mostrar&quot; para vê-la</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Você entrou como </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TwitterPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicação no %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando a imagem...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Clique em &quot;Entrar&quot; para entrar no %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ocorreu um erro!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escreva algo:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Enviando...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagem publicada. Clique em &quot;Mostrar&quot; para vê-la</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Você entrou como </translation>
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
        <translation>Atenção</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Não aplicar</translation>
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
        <translation>Deseja aplicar as alterações?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Deseja aplicar as alterações a %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Solid Line</source>
        <translation>Linha contínua</translation>
    </message>
    <message>
        <source>Dashed Line</source>
        <translation>Linha tracejada</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Pontos</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Polegadas</translation>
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
        <translation>Pontos</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Paicas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Porcentagem</translation>
    </message>
</context>
<context>
    <name>RulersDlgClass</name>
    <message>
        <source>Rulers &amp; Grid Options</source>
        <translation>Opções de réguas e grade</translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation>Réguas</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Unidades</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Cores</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation>Divisões</translation>
    </message>
    <message>
        <source>Mouse sight</source>
        <translation>Mira do mouse</translation>
    </message>
    <message>
        <source>Guide Lines</source>
        <translation>Guias</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grade</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Passo</translation>
    </message>
    <message>
        <source>Subdivisions</source>
        <translation>Subdivisões</translation>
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
    <name>SaveOptions</name>
    <message>
        <source>Gray</source>
        <translation>Cinza</translation>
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
        <translation>Opções</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compactar (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverter ordem das linhas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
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
        <translation>Qualidade</translation>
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
        <translation>Opções</translation>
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
        <translation>Opções</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelaçado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compactação</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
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
        <translation>Camadas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compactação</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhuma</translation>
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
        <translation>Divisão</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Inteira</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Em faixas</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Em blocos</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Linhas por faixa</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Largura do bloco</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Altura do bloco</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordem dos bytes</translation>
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
        <translation>Ordem dos pixels</translation>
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
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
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
        <translation>Camadas</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualidade JPEG</translation>
    </message>
</context>
<context>
    <name>SelectionsComponent</name>
    <message>
        <source>Delete selection</source>
        <translation>Excluir seleção</translation>
    </message>
    <message>
        <source>Selection Thumbnail</source>
        <translation>Miniatura da seleção</translation>
    </message>
    <message>
        <source>HINT_SelectionThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatura da seleção&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A seleção salva. Clique nela para torná-la a seleção atual.</translation>
    </message>
    <message>
        <source>HINT_Locked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bloqueada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A seleção está bloqueada e não pode ser alterada.</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desbloqueada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A seleção não está bloqueada. Clique no cadeado para protegê-la de alterações.</translation>
    </message>
    <message>
        <source>Selection Name</source>
        <translation>Nome da seleção</translation>
    </message>
    <message>
        <source>HINT_Selection Name</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nome da seleção&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O nome da seleção salva. Clique duas vezes nele para renomear a seleção.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Preenchimento da forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Cor do traçado</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Pontilhamento</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinhar com a camada</translation>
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
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Padrões</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>Add Swatch</source>
        <translation>Adicionar amostra</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Excluir amostra</translation>
    </message>
    <message>
        <source>Swatches Files</source>
        <translation>Arquivos de amostras</translation>
    </message>
    <message>
        <source>Open Swatches File</source>
        <translation>Abrir arquivo de amostras</translation>
    </message>
    <message>
        <source>Save Swatches File</source>
        <translation>Salvar arquivo de amostras</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor atual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique com o botão esquerdo no quadrado grande para escolher uma cor na caixa de diálogo padrão, escolha uma cor na paleta de cores ou use a ferramenta Conta-gotas para tirar uma cor da imagem.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Amostras personalizadas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarde aqui as suas próprias cores. Clique duas vezes em um quadrado vazio para escolher uma cor na caixa de diálogo de cores. Para remover uma cor, clique nela com o botão direito.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnAddSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Adicionar amostra&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Adiciona a cor atual à coleção de amostras.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnDeleteSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Excluir amostra&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Exclui a cor da coleção de amostras. Você também pode arrastá-la para a lixeira.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnLoadFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carregar do arquivo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carrega uma coleção de amostras salva (arquivos com a extensão .swatches).</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnSaveFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salvar no arquivo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre uma caixa de diálogo em que as amostras podem ser salvas para uso futuro.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnResetDefaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restaurar padrões&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restaura as cores originais da coleção de amostras.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Amostras&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A paleta contém uma coleção de cores usadas com frequência. Clique com o botão esquerdo em uma cor da coleção para torná-la a cor principal. Clique com o botão direito para abrir as configurações da paleta, que repetem as funções dos botões na parte de baixo.</translation>
    </message>
    <message>
        <source>Load from file</source>
        <translation>Carregar do arquivo</translation>
    </message>
    <message>
        <source>Save into file</source>
        <translation>Salvar no arquivo</translation>
    </message>
    <message>
        <source>Reset to default swatches</source>
        <translation>Restaurar padrões</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentMenu</name>
    <message>
        <source>Add Swatch</source>
        <translation>Adicionar amostra</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Excluir amostra</translation>
    </message>
    <message>
        <source>Rename Swatch</source>
        <translation>Renomear amostra</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>Restaurar padrões</translation>
    </message>
</context>
<context>
    <name>TextLayerEditor</name>
    <message>
        <source>Font Size</source>
        <translation>Tamanho da fonte</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>All Uppercase</source>
        <translation>Tudo maiúsculas</translation>
    </message>
    <message>
        <source>All Lowercase</source>
        <translation>Tudo minúsculas</translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation>Iniciais maiúsculas</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Subscrito</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Sobrescrito</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Sublinhado</translation>
    </message>
    <message>
        <source>Strikeout</source>
        <translation>Tachado</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Cor da fonte</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>Alinhar à esquerda</translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation>Centralizar</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>Alinhar à direita</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Justificar</translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation>Recuo esquerdo</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>Recuo direito</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Recuo da primeira linha</translation>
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
        <translation>Itálico</translation>
    </message>
</context>
<context>
    <name>TransformEditor</name>
    <message>
        <source>Offset</source>
        <translation>Deslocamento</translation>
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
        <translation>L:</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Height</comment>
        <translation>A:</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Girar </translation>
    </message>
    <message>
        <source>A:</source>
        <comment>Angle</comment>
        <translation>Âng:</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>Inclinar</translation>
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
        <translation>Posição relativa ao pivô</translation>
    </message>
    <message>
        <source>L</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Manter a proporção</translation>
    </message>
    <message>
        <source>Reset Pivot</source>
        <translation>Redefinir o pivô</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Undo %1</source>
        <translation>Desfazer %1</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Concluir %1</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Alternar estado</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Refazer %1</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Ferramenta Cortar</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Ferramenta Texto</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Transformar</translation>
    </message>
    <message>
        <source>Artistic Spray</source>
        <translation>Spray artístico</translation>
    </message>
    <message>
        <source>Artistic Eraser</source>
        <translation>Borracha artística</translation>
    </message>
    <message>
        <source>Chalk</source>
        <translation>Giz</translation>
    </message>
    <message>
        <source>Oil Brush</source>
        <translation>Pincel a óleo</translation>
    </message>
    <message>
        <source>Roller</source>
        <translation>Rolo</translation>
    </message>
    <message>
        <source>Felt-Tip Marker</source>
        <translation>Marcador</translation>
    </message>
    <message>
        <source>Artistic Pen</source>
        <translation>Lápis artístico</translation>
    </message>
    <message>
        <source>Eyedropper</source>
        <translation>Conta-gotas</translation>
    </message>
    <message>
        <source>Blur Tool</source>
        <translation>Ferramenta Desfoque</translation>
    </message>
    <message>
        <source>Sharpen Tool</source>
        <translation>Ferramenta Nitidez</translation>
    </message>
    <message>
        <source>Dodge Tool</source>
        <translation>Ferramenta Subexposição</translation>
    </message>
    <message>
        <source>Burn Tool</source>
        <translation>Ferramenta Superexposição</translation>
    </message>
    <message>
        <source>Sponge Tool</source>
        <translation>Ferramenta Esponja</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Ferramenta Borrar</translation>
    </message>
    <message>
        <source>Color Pencil</source>
        <translation>Lápis</translation>
    </message>
    <message>
        <source>Color Brush</source>
        <translation>Pincel</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Borracha</translation>
    </message>
    <message>
        <source>Spray Tool</source>
        <translation>Spray</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Ferramenta Mover</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>Alinhar bordas superiores</translation>
    </message>
    <message>
        <source>Align vertical centers</source>
        <translation>Alinhar centros verticais</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>Alinhar bordas inferiores</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>Alinhar bordas esquerdas</translation>
    </message>
    <message>
        <source>Align horizontal centers</source>
        <translation>Alinhar centros horizontais</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>Alinhar bordas direitas</translation>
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
        <source>History Brush</source>
        <translation>Pincel do histórico</translation>
    </message>
    <message>
        <source>Clone Stamp Tool</source>
        <translation>Carimbo</translation>
    </message>
    <message>
        <source>Velanthe Brush</source>
        <translation>Pincel Velanthe</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Letreiro retangular</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Letreiro elíptico</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Laço</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Laço poligonal</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Definições do ajuste</translation>
    </message>
    <message>
        <source>Artistic Layer Property</source>
        <translation>Definições da camada artística</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Opções de mesclagem</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Opções de efeito</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>Mudar o nome da camada</translation>
    </message>
    <message>
        <source>Reorder Effects</source>
        <translation>Reordenar efeitos</translation>
    </message>
    <message>
        <source>Reorder Layers</source>
        <translation>Reordenar camadas</translation>
    </message>
    <message>
        <source>Rename Selection</source>
        <translation>Mudar o nome da seleção</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Definições da camada de formas</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Mover guia</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Eliminar guia</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Mover seleção</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Nova camada</translation>
    </message>
    <message>
        <source>New Artistic</source>
        <translation>Nova camada artística</translation>
    </message>
    <message>
        <source>New Shapes</source>
        <translation>Nova camada de formas</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Agrupar camadas</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Novo grupo</translation>
    </message>
    <message>
        <source>New Layer &quot;%1&quot;</source>
        <translation>Nova camada &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Add Layer Effect &quot;%1&quot;</source>
        <translation>Adicionar efeito &quot;%1&quot;</translation>
    </message>
    <message>
        <source>New Layer Mask</source>
        <translation>Nova máscara de camada</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Aplicar máscara de camada</translation>
    </message>
    <message>
        <source>Remove Layers</source>
        <translation>Eliminar camadas</translation>
    </message>
    <message>
        <source>Remove Layer Mask</source>
        <translation>Eliminar máscara de camada</translation>
    </message>
    <message>
        <source>Remove Layer Effect</source>
        <translation>Eliminar efeito</translation>
    </message>
    <message>
        <source>Remove Layer Effects</source>
        <translation>Eliminar efeitos</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Desagrupar camadas</translation>
    </message>
    <message>
        <source>Remove Layer</source>
        <translation>Eliminar camada</translation>
    </message>
    <message>
        <source>Duplicate Layer Effect</source>
        <translation>Duplicar efeito</translation>
    </message>
    <message>
        <source>Duplicate Layer Effects</source>
        <translation>Duplicar efeitos</translation>
    </message>
    <message>
        <source>Copy Layer Effect</source>
        <translation>Copiar efeito</translation>
    </message>
    <message>
        <source>Copy Layer Effects</source>
        <translation>Copiar efeitos</translation>
    </message>
    <message>
        <source>Copy Layer Mask</source>
        <translation>Copiar máscara de camada</translation>
    </message>
    <message>
        <source>Duplicate Layer</source>
        <translation>Duplicar camada</translation>
    </message>
    <message>
        <source>Duplicate Layers</source>
        <translation>Duplicar camadas</translation>
    </message>
    <message>
        <source>Copy Layer</source>
        <translation>Copiar camada</translation>
    </message>
    <message>
        <source>Copy Layers</source>
        <translation>Copiar camadas</translation>
    </message>
    <message>
        <source>Bring To Front</source>
        <translation>Trazer para a frente</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Avançar</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Recuar</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>Enviar para trás</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterizar camada</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Mesclar tudo</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Mesclar visíveis</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Mesclar grupo</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Mesclar camadas</translation>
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
        <source>Delete Selection</source>
        <translation>Eliminar seleção</translation>
    </message>
    <message>
        <source>Lock Selection</source>
        <translation>Bloquear seleção</translation>
    </message>
    <message>
        <source>Unlock Selection</source>
        <translation>Desbloquear seleção</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverter seleção</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Clear Channels</source>
        <translation>Limpar canais</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Limpar guias</translation>
    </message>
    <message>
        <source>Show Layer</source>
        <translation>Mostrar camada</translation>
    </message>
    <message>
        <source>Hide Layer</source>
        <translation>Ocultar camada</translation>
    </message>
    <message>
        <source>Show Layers</source>
        <translation>Mostrar camadas</translation>
    </message>
    <message>
        <source>Hide Layers</source>
        <translation>Ocultar camadas</translation>
    </message>
    <message>
        <source>Disable All Effects</source>
        <translation>Ocultar todos os efeitos</translation>
    </message>
    <message>
        <source>Enable All Effects</source>
        <translation>Mostrar todos os efeitos</translation>
    </message>
    <message>
        <source>Disable Effect</source>
        <translation>Ocultar efeito</translation>
    </message>
    <message>
        <source>Enable Effect</source>
        <translation>Mostrar efeito</translation>
    </message>
    <message>
        <source>Layer Link Mask</source>
        <translation>Vincular máscara de camada</translation>
    </message>
    <message>
        <source>Layer Unlink Mask</source>
        <translation>Desvincular máscara de camada</translation>
    </message>
    <message>
        <source>Disable Layer Mask</source>
        <translation>Desativar máscara de camada</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Ativar máscara de camada</translation>
    </message>
    <message>
        <source>Lock State Changed</source>
        <translation>Alterar bloqueio</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Adicionar máscara à seleção</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Subtrair máscara da seleção</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Interseção da máscara com a seleção</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Adicionar alfa à seleção</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Subtrair alfa da seleção</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Interseção do alfa com a seleção</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Nova guia</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Gravação automática</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>Editar texto</translation>
    </message>
    <message>
        <source>New Text</source>
        <translation>Novo texto</translation>
    </message>
    <message>
        <source>Rotate Selection</source>
        <translation>Rodar seleção</translation>
    </message>
    <message>
        <source>Rotate Mask</source>
        <translation>Rodar máscara</translation>
    </message>
    <message>
        <source>Rotate Image</source>
        <translation>Rodar imagem</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rodar</translation>
    </message>
    <message>
        <source>Flip Horizontal Selection</source>
        <translation>Inverter seleção na horizontal</translation>
    </message>
    <message>
        <source>Flip Horizontal Mask</source>
        <translation>Inverter máscara na horizontal</translation>
    </message>
    <message>
        <source>Flip Horizontal Image</source>
        <translation>Inverter imagem na horizontal</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Inverter na horizontal</translation>
    </message>
    <message>
        <source>Flip Vertical Selection</source>
        <translation>Inverter seleção na vertical</translation>
    </message>
    <message>
        <source>Flip Vertical Mask</source>
        <translation>Inverter máscara na vertical</translation>
    </message>
    <message>
        <source>Flip Vertical Image</source>
        <translation>Inverter imagem na vertical</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Inverter na vertical</translation>
    </message>
    <message>
        <source>Free Transform Selection</source>
        <translation>Transformar seleção</translation>
    </message>
    <message>
        <source>Free Transform Mask</source>
        <translation>Transformar máscara</translation>
    </message>
    <message>
        <source>Free Transform Image</source>
        <translation>Transformar imagem</translation>
    </message>
    <message>
        <source>Free Transform</source>
        <translation>Transformação livre</translation>
    </message>
    <message>
        <source>Velanthe Brush Artistic Cloning mode</source>
        <translation>(modo CA) Pincel Velanthe</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sem título</translation>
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
        <translation>Pergunta, aviso ou mensagem</translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Zoom In</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>Fit to View</source>
        <translation>Ajustar à janela</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Tamanho real</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publicação</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Sair da conta</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ColorComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Altere a cor: mova os controles deslizantes ou digite valores numéricos nos campos. Modelos de cor disponíveis: Tons de cinza, RGB, CMYK e Lab. Clique com o botão direito para escolher o modelo de cor.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Sliders</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Componentes da cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Altere os componentes da cor selecionada: mova os controles deslizantes ou digite valores numéricos nos campos. Modelos de cor disponíveis: Tons de cinza, RGB, CMYK e Lab. Clique com o botão direito para escolher o modelo de cor.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cores personalizadas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os quadrados vazios guardam as cores usadas com frequência. Para adicionar uma cor, clique com o botão esquerdo em um quadrado e escolha uma cor na caixa de diálogo padrão. Para remover uma cor, clique com o botão direito no quadrado.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Palette</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Paleta de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para escolher uma cor, clique na barra do espectro.</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor atual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique com o botão esquerdo no quadrado grande para escolher uma cor na caixa de diálogo padrão, escolha uma cor na paleta de cores ou use a ferramenta Conta-gotas para tirar uma cor da imagem.</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Entalhe</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacidade da sombra</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacidade do realce</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidade</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Deslocamento</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Chanfro</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Entalhe</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Baixo-relevo</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Acetinado</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contração</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Brilho interno</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contração</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Traçado</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Borda</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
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
        <translation>Externo</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra projetada</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Espalhamento</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Brilho externo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Espalhamento</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Sobreposição de cores</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor atual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique com o botão esquerdo no quadrado para escolher uma cor na caixa de diálogo, escolha uma cor na paleta de cores ou use a ferramenta Conta-gotas para tirar uma cor da imagem.</translation>
    </message>
</context>
</TS>
