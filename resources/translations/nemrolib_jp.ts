<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>自動カラー補正オプション</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>アルゴリズム</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>モノクロコントラストを強調</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>チャンネルごとにコントラストを強調</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>ターゲットカラーとクリップ</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>シャドウのクリップ</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>ハイライトのクリップ</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>初期設定として保存</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>初期設定に戻す</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>着色</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>トーンカーブ</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>スプラインモード</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>ペンモード</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかに</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>オプション...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>マスター</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>レッド系</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>イエロー系</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>グリーン系</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>シアン系</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>ブルー系</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>マゼンタ系</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Preset</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>レベル補正</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>入力レベル</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>出力レベル</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>オプション...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>ポスタリゼーション</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>サンプル</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>シンプル</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>2階調化</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Invert</source>
        <translation>階調の反転</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>レベル補正</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>トーンカーブ</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>明るさ・コントラスト</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>色相・彩度</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>カラーバランス</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>2階調化</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>ポスタリゼーション</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>白黒</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>色調補正</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>トランジション</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Common</comment>
        <translation>サイズ, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;サイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシで描く線の最大の太さです（ピクセル単位）。</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>強さ, %</translation>
    </message>
    <message>
        <source>All_HINT_Strength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ツールの効き具合です。値が大きいほど、チョークは太く境界のはっきりした線を描き、アーティスティック消しゴムは触れるたびに多くの絵の具を取り去ります。</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>レイヤーのデータが無効です</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;初期設定&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このボタン（または Alt+D）でツールが初期設定に戻ります。</translation>
    </message>
    <message>
        <source>Spot mode</source>
        <comment>Common</comment>
        <translation>スポットモード</translation>
    </message>
    <message>
        <source>Mode</source>
        <comment>SpongeTool</comment>
        <translation>モード</translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;描画モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの線を背景とどう合成するかを決めます。16 種類の描画モードがあります。</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Runbutton</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;実行&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ボタンをクリックすると複製を処理し、部分の境界と色を新しい背景に合わせます。</translation>
    </message>
    <message>
        <source>Restore data not defined or not valid.</source>
        <translation>復元するデータがありません。</translation>
    </message>
    <message>
        <source>Restore data have different color mode.</source>
        <translation>データのカラーモードが異なります。</translation>
    </message>
    <message>
        <source>Restore data have different bit depth.</source>
        <translation>データのビット数が異なります。</translation>
    </message>
    <message>
        <source>Need select the all color channels</source>
        <translation>すべてのカラーチャンネルを選択する必要があります</translation>
    </message>
    <message>
        <source>Sample Size, pixels</source>
        <translation>サンプル範囲, px</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_SampleSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;サンプル範囲&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;スポイトの先端の周りで色を平均するピクセル数です。最小値では 1 ピクセルだけを取得します。カラーノイズの多い写真では大きな値が役立ちます。</translation>
    </message>
    <message>
        <source>Show Sampling Ring</source>
        <translation>カラーリングを表示</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラーリング&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オンにすると、スポイトのカーソルが 5 つの区画のカラーリングになり、その部分の色がよくわかります。&lt;br&gt;色をより正確に選べます。&lt;b&gt;Ctrl&lt;/b&gt; キーを押しながらリング上の色を選べます。 </translation>
    </message>
    <message>
        <source>Can&apos;t move empty selection</source>
        <translation>空の選択範囲は移動できません</translation>
    </message>
    <message>
        <source>Can&apos;t move locked selection</source>
        <translation>ロックされた選択範囲は移動できません</translation>
    </message>
    <message>
        <source>There are no corresponding colour channels</source>
        <translation>対応するカラーチャンネルがありません</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>このレイヤーのアルファチャンネルはロックされています。</translation>
    </message>
    <message>
        <source>Auto Select</source>
        <comment>MoveTool</comment>
        <translation>自動選択</translation>
    </message>
    <message>
        <source>Group</source>
        <comment>MoveTool</comment>
        <translation>グループ</translation>
    </message>
    <message>
        <source>Layer</source>
        <comment>MoveTool</comment>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Show Bounds</source>
        <comment>MoveTool</comment>
        <translation>バウンディングボックスを表示</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Blur</comment>
        <translation>半径, px</translation>
    </message>
    <message>
        <source>Blur_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシが各ピクセルの周りをどこまでぼかすかです（ピクセル単位）。</translation>
    </message>
    <message>
        <source>Amount, %</source>
        <comment>Sharpen</comment>
        <translation>量, %</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Amount</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;量&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ディテールをシャープにする強さです。</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Sharpen</comment>
        <translation>半径, px</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシが各ピクセルの周りのどこまでシャープにするディテールを探すかです（ピクセル単位）。</translation>
    </message>
    <message>
        <source>This tool support full RGB,CMYK or Lab channel set only</source>
        <translation>このツールは RGB、CMYK、Lab のすべてのチャンネルでのみ使えます</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Mode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシで彩度を上げるか下げるかです。</translation>
    </message>
    <message>
        <source>Range</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Common</comment>
        <translation>硬さ, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;硬さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ツールの境界のぼけ具合です。値が大きいほどブラシの境界は硬くなります。</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>SmudgeTool</comment>
        <translation>強さ, %</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの線で絵の具を引き伸ばす強さです。値が大きいほど多くの色が引き伸ばされます。</translation>
    </message>
    <message>
        <source>Use Color</source>
        <comment>SmudgeTool</comment>
        <translation>描画色を使用</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_UseColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;描画色を使用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;各ストロークの始めの描画色の強さです。値が大きいほどストロークの始めの色が鮮やかになります。0 にすると通常どおり（描画色なしで）描かれます。</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲の境界をぼかします。</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;アンチエイリアス&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲のギザギザした境界を滑らかにします。選択範囲を作成する&lt;i&gt;前に&lt;/i&gt;オンにしてください。</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;中心から&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ポインターのある始点を中心にして選択範囲（長方形または楕円）を作成します。オフのときは角から作成します。</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スタイル&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲のサイズを指定できます（&lt;b&gt;固定&lt;/b&gt;と&lt;b&gt;縦横比を固定&lt;/b&gt;）。</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;幅&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲の幅を入力します。</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;高さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲の高さを入力します。</translation>
    </message>
    <message>
        <source>Selection data locked</source>
        <translation>選択範囲のデータがロックされています</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>レイヤー（またはグループ）が非表示です。このレイヤーを編集するには表示してください。</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>レイヤーがロックされています。レイヤーを編集するにはロックを解除してください。</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>ピクセルレイヤーを選択してください。</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>レイヤーのカラーデータがロックされています</translation>
    </message>
    <message>
        <source>Color channel disabled in &apos;Blending Options&apos;</source>
        <translation>「レイヤースタイル」でカラーチャンネルが無効です</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>レイヤーマスクがロックされています</translation>
    </message>
    <message>
        <source>This tool can&apos;t edit a selection</source>
        <translation>このツールでは選択範囲を編集できません</translation>
    </message>
    <message>
        <source>Can&apos;t changing empty selection</source>
        <translation>空の選択範囲は変更できません</translation>
    </message>
    <message>
        <source>Can&apos;t changing locked selection</source>
        <translation>ロックされた選択範囲は変更できません</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>レイヤーが選択されていません</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>複数のレイヤーが選択されています</translation>
    </message>
    <message>
        <source>Artistic tools can&apos;t work on mask</source>
        <translation>アート系ツールはマスクでは使えません</translation>
    </message>
    <message>
        <source>Layer data has non-artistic type</source>
        <translation>アートツールを使うにはアートレイヤーを選択してください。</translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;不透明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;背景色に対する鉛筆の線の不透明度です。値が小さいほど線は淡くなります。</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>ColorBrush</comment>
        <translation>サイズ, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;サイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシで描く線の最大の太さです。</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>ColorBrush</comment>
        <translation>硬さ, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;硬さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ツールの境界のぼけ具合です。値が大きいほどブラシの境界は硬くなります。</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>ColorBrush</comment>
        <translation>間隔, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;間隔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描く線を構成する要素の間隔です。値を大きくすると、線は円の連なりになります。</translation>
    </message>
    <message>
        <source>ColorBrush_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;不透明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;背景色に対するブラシの線の不透明度です。値が小さいほど線は淡くなります。</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Eraser</comment>
        <translation>サイズ, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;サイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;消しゴムが残す透明な線の最大の太さです（ピクセル単位）。</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Eraser</comment>
        <translation>硬さ, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;硬さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ツールの境界のぼけ具合です。値が大きいほどブラシの境界は硬くなります。</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Eraser</comment>
        <translation>間隔, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;間隔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;透明な線を構成する要素の配置です。値を大きくすると、線は円の連なりになります。</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値が大きいほど、ブラシが残す線の透明度が高くなります。</translation>
    </message>
    <message>
        <source>Strength Fade, steps</source>
        <comment>Common</comment>
        <translation>筆圧のフェード</translation>
    </message>
    <message>
        <source>All_HINT_FadeStrength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さのフェード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークの強さが消えていくまでのステップ数です。0 ではフェードしません。</translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;不透明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;背景色に対するブラシの線の透過度です。塗る絵の具の不透明度を決め、値が小さいほど滴の色は明るくなり、背景色とよく混ざります。</translation>
    </message>
    <message>
        <source>Drop Density</source>
        <comment>SprayTool</comment>
        <translation>滴の密度</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;滴の密度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;1 回のストロークのスポットの数です。値が大きいほど吹き付けが密になります。 </translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>SprayTool</comment>
        <translation>滴のサイズ</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;滴のサイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;1 つ 1 つの滴の直径です。大きな滴はつながり、縁の粗い不規則な線になります。 </translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>SprayTool</comment>
        <translation>濃さ</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;濃さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;1 回のストロークの滴の色の濃さです。吹き付けるにつれて滴どうしが混ざります。値が小さいほど色は淡くなります。</translation>
    </message>
    <message>
        <source>Color Sampling</source>
        <comment>Eraser</comment>
        <translation>カラーサンプリング</translation>
    </message>
    <message>
        <source>Eraser_HINT_Sampling</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラーサンプリング&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オフのときは、すべての色のピクセルを消します。特定の背景色を消すにはオンにします。消しゴムでクリックした色を取得して使います。</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <comment>Eraser</comment>
        <translation>許容値</translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;許容値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;消す範囲を狭めたり広げたりします。値が小さいと、クリックしたピクセルに近い色だけを消します。値が大きいほど消す色の範囲が広がります。</translation>
    </message>
    <message>
        <source>Opacity, %</source>
        <comment>Common</comment>
        <translation>不透明度, %</translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;不透明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;背景色に対する線の不透明度です。線を描く色の不透明度を決め、値が小さいほど線は淡くなり、背景色とよく混ざります。</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>塗り, %</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;塗り&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;1 回のストロークの絵の具の密度です。重ねて塗ると濃くなります。値が小さいほど色は弱くなり、100% では選んだ色の密度のまま描きます。</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Common</comment>
        <translation>間隔, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;間隔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描く線を構成する要素の配置です。値を大きくすると、線は円の連なりになります。</translation>
    </message>
    <message>
        <source>Aspect, %</source>
        <comment>Common</comment>
        <translation>真円率, %</translation>
    </message>
    <message>
        <source>All_HINT_Aspect</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;真円率&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシ先端のつぶれ具合です。1 では線、100 では円、その間では楕円になります。</translation>
    </message>
    <message>
        <source>Angle, degree</source>
        <comment>Common</comment>
        <translation>角度, °</translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;角度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの回転角度です（度、0〜180）。</translation>
    </message>
    <message>
        <source>Is Ellipse</source>
        <comment>Common</comment>
        <translation>円形ブラシ</translation>
    </message>
    <message>
        <source>All_HINT_Ellipse</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;楕円&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシ先端を円ではなく楕円にします。</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Common</comment>
        <translation>ノイズ</translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ノイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;柔らかいブラシにノイズを加えます。&lt;b&gt;硬さ&lt;/b&gt;を小さく、&lt;b&gt;間隔&lt;/b&gt;を大きくするとノイズが強くなります</translation>
    </message>
    <message>
        <source>Auto Repeat</source>
        <comment>Common</comment>
        <translation>自動リピート</translation>
    </message>
    <message>
        <source>All_HINT_AutoRepeate</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;自動リピート&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ボタンを押したまま動かさないと、ブラシは同じ場所に描き続けます。</translation>
    </message>
    <message>
        <source>Opacity Fade, steps</source>
        <comment>Common</comment>
        <translation>不透明度のフェード</translation>
    </message>
    <message>
        <source>All_HINT_FadeOpacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;不透明度のフェード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークの不透明度が消えていくまでのステップ数です。0 ではフェードしません。</translation>
    </message>
    <message>
        <source>Fill Fade, steps</source>
        <comment>Common</comment>
        <translation>塗りのフェード</translation>
    </message>
    <message>
        <source>All_HINT_FadeFill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;塗りのフェード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークの塗りが消えていくまでのステップ数です。0 ではフェードしません。</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HistoryBrush</comment>
        <translation>サイズ, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;サイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシで描く線の最大の太さです（ピクセル単位）。</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>HistoryBrush</comment>
        <translation>硬さ, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;硬さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ツールの境界のぼけ具合です。値が大きいほどブラシの境界は硬くなります。</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;元の状態への復元の度合いです。値が小さいと復元が少なく効果と混ざり、100% では元の画像がほぼ完全に復元されます。</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>CloneStamp</comment>
        <translation>サイズ, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;サイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;複製に使うソースの直径です（ピクセル単位）。</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>CloneStamp</comment>
        <translation>硬さ, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;硬さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;部分の境界のぼけ具合です。値が大きいほど境界は背景と混ざりにくくなります。</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;不透明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;背景に対する部分の不透明度です。値が小さいほど淡くなります。</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>CloneStamp</comment>
        <translation>調整あり</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;調整あり&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オンにすると、選んだソースの周りから 1 つの複製が作られ、左ボタンを押すたびに対応する範囲から複製されます。
&lt;br&gt;オフにすると、マウスボタンを放すたびに同じソース範囲に戻ります。</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HealingBrush</comment>
        <translation>サイズ, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HealingBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;サイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;複製に使うソースの直径です（ピクセル単位）。</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>HealingBrush</comment>
        <translation>調整あり</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;調整あり&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オンにすると、選んだソースの周りから 1 つの複製が作られ、左ボタンを押すたびに対応する範囲から複製されます。
&lt;br&gt;オフにすると、マウスボタンを放すたびに同じソース範囲に戻ります。</translation>
    </message>
    <message>
        <source>Horizontal Flip</source>
        <comment>CloneStamp</comment>
        <translation>左右に反転</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipHor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;左右に反転&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オンにすると、複製を縦軸で反転し、左右を入れ替えます。</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <comment>CloneStamp</comment>
        <translation>上下に反転</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipVert</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;上下に反転&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オンにすると、複製の上下を逆さにします。</translation>
    </message>
    <message>
        <source>Scaling, %</source>
        <comment>CloneStamp</comment>
        <translation>拡大・縮小, %</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Scaling</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;拡大・縮小&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;元の部分に対する複製の大きさです。</translation>
    </message>
    <message>
        <source>Artistic Cloning</source>
        <comment>HealingBrush</comment>
        <translation>アーティスティッククローン</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Artistic</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;アーティスティッククローン（AC モード）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;複製の背景への適合を一時的に止めます。大きな画像から複製するときや、画像の複数の部分から複製を組み立てるときに便利です。複製の一部を取り除くには、Windows では &lt;b&gt;Ctrl&lt;/b&gt;、Macintosh では &lt;b&gt;Cmd&lt;/b&gt; を押します。
オフにすると複製は自動的に処理されます。</translation>
    </message>
    <message>
        <source>Select an image source: hold down the Alt-key and then click on the area.</source>
        <translation>画像のソースを選んでください：Alt キーを押しながらその範囲をクリックします。</translation>
    </message>
    <message>
        <source>Source data has been moved, deleted or resized
(needs mark the reference point again).</source>
        <translation>ソースのデータが変更または削除されました。新しい基準点を選んでください。</translation>
    </message>
    <message>
        <source>Source and current data have different color mode.</source>
        <translation>カラーモードが異なります。</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>新規</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>追加</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>削除</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>共通部分</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;新規&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;新しい選択範囲を作成すると、前の選択範囲は解除されます。</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;選択範囲に追加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;新しい部分を加えて選択範囲を広げます。</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;現在の選択範囲から一部削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲の一部を取り除きます。</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;現在の選択範囲との共通範囲&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲の重なった部分だけを残します。</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>Midtones</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>中間調</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>Range:</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>範囲:</translation>
    </message>
    <message>
        <source>Saturate</source>
        <comment>SpongeTool</comment>
        <translation>彩度を上げる</translation>
    </message>
    <message>
        <source>Desaturate</source>
        <comment>SpongeTool</comment>
        <translation>彩度を下げる</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>SpongeTool</comment>
        <translation>モード:</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;1 回のストロークでブラシが画像を明るくする度合いです。</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;1 回のストロークでブラシが画像を暗くする度合いです。</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;1 回のストロークでブラシが彩度を変える度合いです。</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;範囲&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシで明るくする階調です。シャドウ、中間調、ハイライトから選びます。</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;範囲&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシで暗くする階調です。シャドウ、中間調、ハイライトから選びます。</translation>
    </message>
    <message>
        <source>To change its transparency, duplicate the layer: the copy can be unlocked.</source>
        <translation>透明部分を変更するには、レイヤーを複製してください。複製はロックを解除できます。</translation>
    </message>
    <message>
        <source>There are no suitable layers for moving</source>
        <translation>移動できるレイヤーがありません</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>アンチエイリアス</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>中心から</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>通常</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>縦横比を固定</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>固定</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>幅</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty selection</source>
        <translation>空の選択範囲は変形できません。</translation>
    </message>
    <message>
        <source>Can&apos;t transform locked selection</source>
        <translation>ロックされた選択範囲は変形できません。ロックを解除してください。</translation>
    </message>
    <message>
        <source>Invalid transform image mode</source>
        <translation>画像全体は回転または反転のみできます。</translation>
    </message>
    <message>
        <source>Layer move locked</source>
        <translation>レイヤーの移動がロックされています。変形するにはロックを解除してください。</translation>
    </message>
    <message>
        <source>Group contains locked layer</source>
        <translation>グループにロックされたレイヤーが含まれています。</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty layer</source>
        <translation>空のレイヤーは変形できません。</translation>
    </message>
    <message>
        <source>Layer mask move locked</source>
        <translation>レイヤーマスクを移動できません。レイヤーにマスクがないか、移動がロックされています。</translation>
    </message>
    <message>
        <source>There are no suitable layers for transform</source>
        <translation>選択したレイヤーはどれも変形できません。</translation>
    </message>
</context>
<context>
    <name>BrushesArtistic</name>
    <message>
        <source>Drop Density</source>
        <comment>OilGun</comment>
        <translation>滴の密度</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropDensity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;滴の密度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストローク全体の面積に対する滴の密度です。値が大きいほど多くの滴を吹き付けます。</translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>OilGun</comment>
        <translation>滴のサイズ</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;滴のサイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;1 つ 1 つの滴の直径です。大きな滴はつながり、縁の粗い不規則な線になります。</translation>
    </message>
    <message>
        <source>Relief, %</source>
        <comment>Common</comment>
        <translation>レリーフ, %</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>塗り, %</translation>
    </message>
    <message>
        <source>All_HINT_Relief</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;レリーフ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;毛の模様と絵の具の盛り上がりの強さです。</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;塗り&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;1 回のストロークの絵の具の密度です。値が小さいほど薄く塗ります。</translation>
    </message>
    <message>
        <source>Paint Reserve, %</source>
        <comment>Common</comment>
        <translation>絵の具の量, %</translation>
    </message>
    <message>
        <source>All_HINT_PaintReserve</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;絵の具の量&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;絵の具がなくなるまでのストロークの長さです。その先は、盛り上がったかすれた線になります。</translation>
    </message>
    <message>
        <source>Color Mixing</source>
        <comment>Common</comment>
        <translation>混色</translation>
    </message>
    <message>
        <source>All_HINT_ColorMixing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;混色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オンにすると、ストロークは濡れていて、交わった濡れた絵の具と混ざります。オフにすると絵の具は乾き、混ざりません。</translation>
    </message>
    <message>
        <source>Pen Tilt, %</source>
        <comment>Common</comment>
        <translation>傾き, %</translation>
    </message>
    <message>
        <source>All_HINT_Tilting</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;傾き&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;鉛筆の傾きです。線の片側がもう片側より弱くなります。</translation>
    </message>
    <message>
        <source>Granularity, %</source>
        <comment>Common</comment>
        <translation>粒状, %</translation>
    </message>
    <message>
        <source>All_HINT_Granular</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;粒状&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;線の粒状ノイズです。塗りが少ないときによく目立ちます。</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Red</source>
        <translation>レッド</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>グリーン</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>ブルー</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>イエロー</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>ブラック</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>明度</translation>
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
        <translation>アルファ</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>選択範囲</translation>
    </message>
</context>
<context>
    <name>ChannelsComponent</name>
    <message>
        <source>Clear Alpha</source>
        <translation>アルファを消去</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>選択を解除</translation>
    </message>
    <message>
        <source>Inverse Selection</source>
        <translation>選択範囲を反転</translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation>マスクを削除</translation>
    </message>
    <message>
        <source>Apply Mask</source>
        <translation>マスクを適用</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>マスクを選択範囲に追加</translation>
    </message>
    <message>
        <source>Exclude Mask form Selection</source>
        <translation>マスクを選択範囲から削除</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>マスクと選択範囲の共通範囲</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>選択範囲をレイヤーマスクで表示</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>選択範囲をレイヤーマスクで隠す</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>アルファを選択範囲に追加</translation>
    </message>
    <message>
        <source>Exclude Alpha form Selection</source>
        <translation>アルファを選択範囲から削除</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>アルファと選択範囲の共通範囲</translation>
    </message>
    <message>
        <source>HINT_DrawDirect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;グレースケール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawDirect3Map</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;トライマップ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;トライマップは 3 色だけのグレースケール画像です（黒＝透明、グレー＝半透明、白＝不透明）。</translation>
    </message>
    <message>
        <source>HINT_DrawMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;赤で強調&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawInvertedQuickMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;赤を反転&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnBack</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;黒の背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnWhite</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;白の背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Draw Direct</source>
        <translation>そのまま表示</translation>
    </message>
    <message>
        <source>Draw Direct 3 Map</source>
        <translation>トライマップで表示</translation>
    </message>
    <message>
        <source>Draw Mask</source>
        <translation>マスクとして表示</translation>
    </message>
    <message>
        <source>Draw Inverted Mask</source>
        <translation>反転マスクとして表示</translation>
    </message>
    <message>
        <source>Draw On Back</source>
        <translation>黒の上に表示</translation>
    </message>
    <message>
        <source>Draw On White</source>
        <translation>白の上に表示</translation>
    </message>
    <message>
        <source>Channel Visiblility</source>
        <translation>チャンネルの表示</translation>
    </message>
    <message>
        <source>HINT_ChannelVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;チャンネルの表示&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;目のアイコンでチャンネルを表示・非表示にします。</translation>
    </message>
    <message>
        <source>Channel Draw Mode</source>
        <translation>チャンネルの表示モード</translation>
    </message>
    <message>
        <source>HINT_ChannelDrawMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;アルファチャンネルの表示モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;アルファチャンネルの表示モードはポップアップメニューで設定します。</translation>
    </message>
    <message>
        <source>Channel Thumbnail</source>
        <translation>チャンネルのサムネール</translation>
    </message>
    <message>
        <source>HINT_ChannelThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;チャンネルのサムネール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;チャンネル名の左に、表示のアイコンと、そのチャンネルへのすべての変更を示すサムネールがあります。 </translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>チャンネル名</translation>
    </message>
    <message>
        <source>HINT_ChannelName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;チャンネル名&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;チャンネルの名前です。クリックすると、このチャンネルだけを編集します。</translation>
    </message>
</context>
<context>
    <name>ColorComponentMenu</name>
    <message>
        <source>Grayscale</source>
        <translation>グレースケール</translation>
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
        <translation>カラーを選択</translation>
    </message>
    <message>
        <source>Web Colors #</source>
        <translation>Web カラー #</translation>
    </message>
    <message>
        <source>Custom colors</source>
        <translation>カスタムカラー</translation>
    </message>
    <message>
        <source>Add to Custom Colors</source>
        <translation>カスタムカラーに追加</translation>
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
        <translation>グレー</translation>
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
        <translation>一般</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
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
        <translation>ブレンド条件</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>このレイヤー</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下になっているレイヤー</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>通過</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>ディザ合成</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>比較（暗）</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>乗算</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>焼き込みカラー</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>比較（明）</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>スクリーン</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>覆い焼きカラー</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>覆い焼き（リニア）</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>オーバーレイ</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>ソフトライト</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>ハードライト</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差の絶対値</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>除外</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>除算</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>ファイルから画像を読み込む</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;画像を読み込む&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ファイルから画像を読み込みます。</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>結果の画像をファイルに保存</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;画像を保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果の画像をファイルに保存します。</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>結果の画像をプリンターで印刷</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;印刷&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果の画像を印刷します。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヘルプ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムのヘルプページを開きます。&lt;b&gt;F1&lt;/b&gt; ですばやく開けます。</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>このプログラムについて</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;このプログラムについて&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムの名前、バージョン、開発元を表示します。</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>結果を画像に適用</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;適用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果をホストアプリケーションの画像に適用してウィンドウを閉じます。&lt;b&gt;Ctrl+S&lt;/b&gt; ですばやく適用できます。</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;環境設定&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムの環境設定を開きます：言語、スタイル、インターフェイスの拡大率、ヒント、ショートカットキー。</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;実行&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;処理を実行します。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>取り消し</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;取り消し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最後の変更を取り消します。&lt;b&gt;Ctrl+Z&lt;/b&gt; ですばやく取り消せます。</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;やり直し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;取り消した変更をやり直します。&lt;b&gt;Ctrl+Y&lt;/b&gt; ですばやくやり直せます。</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;バッチ処理&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;複数のファイルを一度に処理します。</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;共有&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像を Web サービスに公開します。</translation>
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
        <translation>比率</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>トリミング</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>シールドのカラー</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>文字のカラー</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>不透明度:</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>制限なし</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>元の比率</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>レイヤー %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation> グループ「%1」を内容ごと削除しますか、それともグループだけを削除しますか？</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>グループと内容</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>グループのみ</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>チェックポイント %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>選択範囲 %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>グループ %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>互換性のないカラースペース</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>プリセット名「%1」は予約されています</translation>
    </message>
    <message>
        <source>Crop the image?</source>
        <translation>画像をトリミングしますか？</translation>
    </message>
    <message>
        <source>Delete Cropped Area</source>
        <translation>切り抜いた範囲を削除</translation>
    </message>
    <message>
        <source>Hide Cropped Area</source>
        <translation>切り抜いた範囲を隠す</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>作業領域が定義されていません</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>作業領域はトランザクション中です</translation>
    </message>
    <message>
        <source>Shape Transform</source>
        <translation>シェイプの変形</translation>
    </message>
    <message>
        <source>Selection bound box doesn&apos;t contain any pixels</source>
        <translation>選択範囲のバウンディングボックスにピクセルがありません</translation>
    </message>
    <message>
        <source>Text Layer is empty</source>
        <translation>テキストレイヤーが空です</translation>
    </message>
    <message>
        <source>Convert to Free Text</source>
        <translation>ポイントテキストに変換</translation>
    </message>
    <message>
        <source>Convert to Paragraph Text</source>
        <translation>段落テキストに変換</translation>
    </message>
    <message>
        <source>Apply the transformation?</source>
        <translation>変形を適用しますか？</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手動</translation>
    </message>
    <message>
        <source>Trim Alpha</source>
        <translation>透明部分でトリミング</translation>
    </message>
    <message>
        <source>Trim Selection</source>
        <translation>選択範囲でトリミング</translation>
    </message>
    <message>
        <source>Top Left Color</source>
        <translation>左上のピクセルの色</translation>
    </message>
    <message>
        <source>Right Bottom Color</source>
        <translation>右下のピクセルの色</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>カスタムプリセットを削除</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>カスタムプリセットを保存</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>カスタムプリセットの保存をキャンセル</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;切り抜き&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の一部を切り取り、不要な部分を取り除いたり、構図を整えたり、長方形を正方形に（またはその逆に）したりします。</translation>
    </message>
    <message>
        <source>HINT_TextTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;テキスト &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;テキストは、バウンディングボックス内のテキストブロックか、自由に入力する 1 行として追加します。</translation>
    </message>
    <message>
        <source>HINT_Transform</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;変形&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;アクティブなレイヤーまたは選択範囲を拡大・縮小、回転、ゆがみ、移動します。ハンドルをドラッグするか上部バーに値を入力し、&lt;b&gt;Enter&lt;/b&gt; で適用、&lt;b&gt;Esc&lt;/b&gt; でキャンセルします。</translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;アートスプレー (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;絵の具を一続きの線ではなく、ストロークに沿って散らばる盛り上がった滴として吹き付けます。</translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;アート消しゴム (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選んだアートレイヤー上で消します。ピクセルの透明度を変え、絵の具の盛り上がりを取り除きます。</translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;チョーク (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;縁の粗い、柔らかで質感のある線を描きます。</translation>
    </message>
    <message>
        <source>HINT_ArtBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;油彩ブラシ (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;盛り上がりのあるストロークを描きます。毛はそれぞれ絵の具を含み、ストロークに沿ってかすれ、交わった濡れた絵の具を拾います。</translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ローラー (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;平らで粗いストロークを残し、線に沿って濃さが変わります。</translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;フェルトペン (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;絶えず流れる絵の具で、滑らかな半透明の線を描きます。</translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;アートペン (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;境界のはっきりした線を描き、盛り上がりなしでインクを付けます。</translation>
    </message>
    <message>
        <source>HINT_Eyedropper</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スポイト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像から色を取得し、&lt;b&gt;カラー&lt;/b&gt;パネルのメインカラーにします。&lt;b&gt;Shift&lt;/b&gt; キーを押しながら動かすと、カーソルが通ったすべてのピクセルの平均色を取得します。&lt;b&gt;I&lt;/b&gt; キーですばやく選べます。 </translation>
    </message>
    <message>
        <source>HINT_BlurTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた部分の画像をぼかします。&lt;b&gt;R&lt;/b&gt; キーですばやく選べ、&lt;b&gt;ぼかし&lt;/b&gt;、&lt;b&gt;シャープ&lt;/b&gt;、&lt;b&gt;指先&lt;/b&gt;を切り替えられます。</translation>
    </message>
    <message>
        <source>HINT_SharpenTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;シャープ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた部分の画像のディテールをシャープにします。&lt;b&gt;R&lt;/b&gt; キーですばやく選べ、&lt;b&gt;ぼかし&lt;/b&gt;、&lt;b&gt;シャープ&lt;/b&gt;、&lt;b&gt;指先&lt;/b&gt;を切り替えられます。</translation>
    </message>
    <message>
        <source>HINT_DodgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;覆い焼き&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた部分の画像を明るくします。&lt;b&gt;L&lt;/b&gt; キーですばやく選べ、&lt;b&gt;覆い焼き&lt;/b&gt;、&lt;b&gt;焼き込み&lt;/b&gt;、&lt;b&gt;スポンジ&lt;/b&gt;を切り替えられます。</translation>
    </message>
    <message>
        <source>HINT_BurnTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;焼き込み&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた部分の画像を暗くします。&lt;b&gt;L&lt;/b&gt; キーですばやく選べ、&lt;b&gt;覆い焼き&lt;/b&gt;、&lt;b&gt;焼き込み&lt;/b&gt;、&lt;b&gt;スポンジ&lt;/b&gt;を切り替えられます。</translation>
    </message>
    <message>
        <source>HINT_SpongeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スポンジ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた部分の彩度を上げたり下げたりします。&lt;b&gt;L&lt;/b&gt; キーですばやく選べ、&lt;b&gt;覆い焼き&lt;/b&gt;、&lt;b&gt;焼き込み&lt;/b&gt;、&lt;b&gt;スポンジ&lt;/b&gt;を切り替えられます。</translation>
    </message>
    <message>
        <source>HINT_SmudgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;指先&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;濡れた絵の具を指でなぞるように、ピクセルをずらして色を混ぜます。&lt;b&gt;R&lt;/b&gt; キーですばやく選べ、&lt;b&gt;ぼかし&lt;/b&gt;、&lt;b&gt;シャープ&lt;/b&gt;、&lt;b&gt;指先&lt;/b&gt;を切り替えられます。</translation>
    </message>
    <message>
        <source>HINT_ColorPencil</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色鉛筆 &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;境界のはっきりした自由な線を描きます。&lt;b&gt;P&lt;/b&gt; キーですばやく選べます。 </translation>
    </message>
    <message>
        <source>HINT_ColorBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;境界の柔らかい自由な線を描きます。&lt;b&gt;B&lt;/b&gt; キーですばやく選べます。 </translation>
    </message>
    <message>
        <source>HINT_Eraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;消しゴム&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の透明度を変えます。保存するときは、透明部分に対応しない形式（JPEG など）を選ばないでください。透明部分が白になります。&lt;b&gt;E&lt;/b&gt; キーですばやく選べ、&lt;b&gt;消しゴム&lt;/b&gt;と&lt;b&gt;ヒストリーブラシ&lt;/b&gt;を切り替えられます。</translation>
    </message>
    <message>
        <source>HINT_SprayTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt; スプレー &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像に絵の具を吹き付けます。絵の具は一続きの層ではなく、ストロークに沿って散らばる滴として付きます。&lt;b&gt;A&lt;/b&gt; キーですばやく選べます。 </translation>
    </message>
    <message>
        <source>HINT_MoveTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;移動ツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;アクティブなレイヤー、選択したピクセル、ガイドを移動します。&lt;b&gt;M&lt;/b&gt; キーですばやく選べます。</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;手のひらツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像をドラッグして、ほかの部分を表示します。ツールのボタンをダブルクリックすると画像をウィンドウに合わせます。&lt;b&gt;Alt+H&lt;/b&gt; ですばやく選べ、ほかのツールの使用中も &lt;b&gt;Space&lt;/b&gt; キーを押している間使えます。</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ズームツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像をクリックすると拡大、Alt キーを押しながらクリックすると縮小します。ツールのボタンをダブルクリックすると 100% で表示します。&lt;b&gt;Z&lt;/b&gt; キーですばやく選べます。</translation>
    </message>
    <message>
        <source>HINT_HistoryBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリーブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の範囲を元の状態に戻します。</translation>
    </message>
    <message>
        <source>HINT_CloneStamp</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;コピースタンプ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の一部を複製し、複製元の色、影、質感、照明などの特徴をそのまま保ちます。&lt;b&gt;S&lt;/b&gt; キーですばやく選べます。&lt;br&gt;ソースを指定するには、Windows では &lt;b&gt;Alt&lt;/b&gt; キー、Macintosh では &lt;b&gt;Option&lt;/b&gt; キーを押しながら、複製する範囲を左クリックします。  </translation>
    </message>
    <message>
        <source>HINT_VelantheBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヴェランテブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の一部を複製し、新しい背景の色、トーン、質感などに合わせます。&lt;b&gt;H&lt;/b&gt; キーですばやく選べます。&lt;br&gt;ソースを指定するには、Windows では &lt;b&gt;Alt&lt;/b&gt; キー、Macintosh では &lt;b&gt;Option&lt;/b&gt; キーを押しながら、複製する範囲を左クリックします。 </translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;長方形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;長方形や正方形の範囲を選択します。選択する範囲を左ボタンでドラッグします。</translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;楕円形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;楕円形や円形の範囲を選択します。選択する範囲を左ボタンでドラッグします。</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;なげなわ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;フリーハンドで選択範囲を作成します。オブジェクトの周りをドラッグして選択線を描きます。左ボタンを放すと輪郭が閉じ、終点が始点につながります。</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;多角形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;直線の辺で選択範囲を作成します。各頂点で左クリックすると、点と点の間に直線が引かれます。輪郭を閉じるには、最初の点にカーソルを合わせるか、最後の点でダブルクリックします。</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>停止</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Read error!</source>
        <translation>読み込みエラー</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>シークエラー</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>書き込みエラー</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>ファイルが壊れています</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>サポートされていないカラースペースです</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>ユーザーがキャンセルしました</translation>
    </message>
    <message>
        <source>The camera colour matrix is missing</source>
        <translation>カメラのカラーマトリクスがありません</translation>
    </message>
    <message>
        <source>The colour filter pattern of the raw data is not supported</source>
        <translation>RAW データのカラーフィルター配列はサポートされていません</translation>
    </message>
    <message>
        <source>The pixel aspect of the raw image is out of range</source>
        <translation>RAW 画像のピクセル縦横比が範囲外です</translation>
    </message>
    <message>
        <source>The white level of the raw data is out of range</source>
        <translation>RAW データのホワイトレベルが範囲外です</translation>
    </message>
    <message>
        <source>The tone curve of the camera is not valid</source>
        <translation>カメラのトーンカーブが無効です</translation>
    </message>
    <message>
        <source>The raw data has too few black levels</source>
        <translation>RAW データのブラックレベルが足りません</translation>
    </message>
    <message>
        <source>The linearization table is empty</source>
        <translation>リニアライズテーブルが空です</translation>
    </message>
    <message>
        <source>The tone curve is empty</source>
        <translation>トーンカーブが空です</translation>
    </message>
    <message>
        <source>The raw image lacks the channels of its colour matrix</source>
        <translation>RAW 画像にカラーマトリクスのチャンネルがありません</translation>
    </message>
    <message>
        <source>The colour matrix does not fit the raw image</source>
        <translation>カラーマトリクスが RAW 画像に合いません</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>サポートされていない圧縮方式: %1</translation>
    </message>
    <message>
        <source>Progressive JPEG compression in TIFF files is not supported</source>
        <translation>TIFF ファイル内のプログレッシブ JPEG 圧縮はサポートされていません</translation>
    </message>
    <message>
        <source>Lossless JPEG compression in TIFF files is not supported</source>
        <translation>TIFF ファイル内のロスレス JPEG 圧縮はサポートされていません</translation>
    </message>
    <message>
        <source>Arithmetic-coded JPEG compression in TIFF files is not supported</source>
        <translation>TIFF ファイル内の算術符号化 JPEG 圧縮はサポートされていません</translation>
    </message>
    <message>
        <source>Hierarchical JPEG compression in TIFF files is not supported</source>
        <translation>TIFF ファイル内の階層型 JPEG 圧縮はサポートされていません</translation>
    </message>
    <message>
        <source>Unsupported opcode: %1</source>
        <translation>サポートされていないオペコード: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>サポートされていないビット数です</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>DngFileStruct を作成できません</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>不明な例外</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>ファイルを開けません</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>ファイル形式が正しくありません</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>シーケンシャルファイルです</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>BigTIFF files are not supported</source>
        <translation>BigTIFF ファイルはサポートされていません</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStruct を作成できません</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC エラー</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>ブロックサイズが無効です</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>ファイルの終端を越えて読み込もうとしました</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>IDAT チャンクがありません</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>IEND チャンクがありません</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>画像の幅が 0 です</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>画像の高さが 0 です</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>ビット数が無効です</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>カラータイプが無効です</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>不明な圧縮方式です</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>不明なフィルター方式です</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>不明なインターレース方式です</translation>
    </message>
    <message>
        <source>Invalid bit depth for the color type!</source>
        <translation>カラータイプに対してビット数が無効です</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>画像が大きすぎます</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>パレットのサイズが無効です</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>読み込みエラー</translation>
    </message>
    <message>
        <source>Bad image size!</source>
        <translation>画像のサイズが正しくありません</translation>
    </message>
    <message>
        <source>Too many layers!</source>
        <translation>レイヤーが多すぎます</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>PsdFileStruct を作成できません</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>タグが正しくありません</translation>
    </message>
    <message>
        <source>Can not create %1!</source>
        <translation>%1 を作成できません</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>TIFF タグが正しくありません</translation>
    </message>
    <message>
        <source>Exif</source>
        <translation>Exif</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStruct を作成できません</translation>
    </message>
    <message>
        <source>Image too large</source>
        <translation>画像が大きすぎます</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, which TIFF cannot hold</source>
        <translation>ファイルが 4 GiB を超えるため、TIFF に収まりません</translation>
    </message>
    <message>
        <source>The transparency was composited onto white.</source>
        <translation>透明部分は白で合成されました。</translation>
    </message>
    <message>
        <source>%1-bit JPEG is not supported</source>
        <translation>%1 ビットの JPEG はサポートされていません</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>メモリが不足しています</translation>
    </message>
    <message>
        <source>Lossless JPEG is not supported</source>
        <translation>ロスレス JPEG はサポートされていません</translation>
    </message>
    <message>
        <source>Hierarchical JPEG is not supported</source>
        <translation>階層型 JPEG はサポートされていません</translation>
    </message>
    <message>
        <source>neither a regular file, a character device nor a FIFO</source>
        <translation>通常のファイル、キャラクターデバイス、FIFO のいずれでもありません</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than its data can back</source>
        <translation>JPEG ファイルのスキャンがデータで裏付けられる数を超えています</translation>
    </message>
    <message>
        <source>Comments past the first %1 were left out (%2 more)</source>
        <translation>最初の %1 件より後のコメントは省略されました（残り %2 件）</translation>
    </message>
    <message>
        <source>The extended XMP data were left out</source>
        <translation>拡張 XMP データは省略されました</translation>
    </message>
    <message>
        <source>Metadata of tags this program does not know was left out: %1</source>
        <translation>このプログラムが認識しないタグのメタデータは省略されました: %1</translation>
    </message>
    <message>
        <source>The camera&apos;s maker note was left out: its offsets point into the camera&apos;s own file</source>
        <translation>カメラのメーカーノートは省略されました: そのオフセットはカメラ自身のファイルを指しています</translation>
    </message>
    <message>
        <source>Metadata that EXIF has no place for was left out: %1</source>
        <translation>EXIF に収まらないメタデータは省略されました: %1</translation>
    </message>
    <message>
        <source>Metadata that this writer does not write into PNG files was left out: %1</source>
        <translation>このプログラムが PNG ファイルに書き込まないメタデータは省かれました: %1</translation>
    </message>
    <message>
        <source>The blending ranges of single channels of the layer &quot;%1&quot; were left out.</source>
        <translation>レイヤー &quot;%1&quot; の個別チャンネルのブレンド範囲は省略されました。</translation>
    </message>
    <message>
        <source>The vector mask of the layer &quot;%1&quot; was left out.</source>
        <translation>レイヤー &quot;%1&quot; のベクトルマスクは省略されました。</translation>
    </message>
    <message>
        <source>The damaged text of the text layer &quot;%1&quot; was left out.</source>
        <translation>テキストレイヤー &quot;%1&quot; の破損したテキストは省略されました。</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than the %1 it may have</source>
        <translation>JPEG ファイルのスキャン数が上限の %1 を超えています</translation>
    </message>
    <message>
        <source>%1 files hold at most %2 pixels a side</source>
        <translation>%1 ファイルは一辺 %2 ピクセルまでです</translation>
    </message>
    <message>
        <source>PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000</source>
        <translation>PSD ファイルは一辺 30,000 ピクセルまで、PSB ファイルは 300,000 ピクセルまでです</translation>
    </message>
    <message>
        <source>The sensor data are missing: %1 bytes for %2 x %3 samples</source>
        <translation>センサーデータがありません: %2 x %3 サンプルに対して %1 バイト</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; block of the layer &quot;%2&quot; was skipped.</source>
        <translation>レイヤー &quot;%2&quot; の破損した &apos;%1&apos; ブロックをスキップしました。</translation>
    </message>
    <message>
        <source>Metadata too large for a JPEG segment was left out: %1</source>
        <translation>JPEG セグメントに収まらない大きさのメタデータは省略されました: %1</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>サムネール</translation>
    </message>
    <message>
        <source>The colour profile is larger than a JPEG file holds and was left out</source>
        <translation>カラープロファイルが JPEG ファイルに収まる大きさを超えるため省略されました</translation>
    </message>
    <message>
        <source>The colour profile is one of another colour space (%1) than the image&apos;s (%2); it was left out.</source>
        <translation>カラープロファイルは画像 (%2) とは別の色空間 (%1) のものなので省略されました。</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit images without alpha: the image is written uncompressed instead</source>
        <translation>JPEG 圧縮はアルファなしの 8 ビット画像にのみ使用できます。代わりに非圧縮で書き出します</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; chunk was skipped.</source>
        <translation>破損した「%1」チャンクはスキップされました。</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit Gray, RGB and CMYK images without alpha: the image was written with Deflate compression instead</source>
        <translation>JPEG 圧縮はアルファなしの 8 ビットのグレースケール、RGB、CMYK 画像にのみ使用できます。代わりに Deflate 圧縮で書き出しました</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ファイルに加えたすべての変更の一覧です。項目をクリックすると、ファイルを以前の状態に戻せます。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;元の画像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;元の画像のサムネールです。その横に、ファイルの情報（名前、サイズ（ピクセル）、カラーモード、プロファイル、作成日時）が表示されます。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ファイル情報&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ファイルの情報：名前、サイズ（ピクセル）、カラーモード、プロファイル、作成日。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;変更の履歴&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;変更の履歴は一直線に並びます。途中の状態に戻って操作すると、それより後の操作はすべて完全に削除されます。ただしチェックポイントは残り、一覧の先頭に移ります。一覧の&lt;b&gt;開く&lt;/b&gt;を選ぶと、ファイルは最初の状態に戻ります。</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>新規ドキュメントを作成</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>チェックポイントを作成</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>ヒストリーを削除</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>グループを統合</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリーの取り消し・やり直し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;一覧の 2 つの状態を切り替えます。 </translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;モードを終了&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;変更を適用せずに&lt;b&gt;アーティスティッククローン&lt;/b&gt;モードを終了します。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;新規画像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;チェックポイント&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;変更の履歴を保存せずに、画像の現在の状態を保持します。名前を変えるには、チェックポイントの名前をダブルクリックし、新しい名前を入力して、Windows では &lt;b&gt;Enter&lt;/b&gt;、Mac では &lt;b&gt;Return&lt;/b&gt; を押します。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリーを削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;クリックすると、選んだ状態より下の状態をすべて削除し、チェックポイントはすべて一覧の先頭に移ります。チェックポイントを選んでいるときに押すと、そのチェックポイントを削除します。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;グループを統合&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;すべての変更を 1 つの状態にまとめ、各要素の個別の履歴を削除します。押した後は、グループ内の要素を個別に編集できません。</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>新規ドキュメント</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>スナップショットを作成</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>統合</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>補正後</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>補正前</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Effects</source>
        <translation>効果</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>カラーオーバーレイ</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>ドロップシャドウ</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>シャドウ（内側）</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>サテン</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>光彩（外側）</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>光彩（内側）</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>境界線</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>ベベル</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>スカーフ</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;レイヤー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像のレイヤーです（一番上のレイヤーが先頭）。レイヤーをクリックするとアクティブになり、目のアイコンで表示・非表示を切り替えます。一覧の下のボタンで、レイヤーの追加、複製、グループ化、削除ができます。</translation>
    </message>
    <message>
        <source>Parameters Mode</source>
        <translation>パラメーターモード</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>不透明度:</translation>
    </message>
    <message>
        <source>Add Effect</source>
        <translation>効果を追加</translation>
    </message>
    <message>
        <source>New Mask</source>
        <translation>新規マスク</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>新規グループ</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>新規レイヤー</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>ヒストリーを削除</translation>
    </message>
    <message>
        <source>Adjustment Layer</source>
        <translation>調整レイヤー</translation>
    </message>
    <message>
        <source>Parent lock all</source>
        <translation>親のロック</translation>
    </message>
    <message>
        <source>Blending Options...</source>
        <translation>レイヤースタイル...</translation>
    </message>
    <message>
        <source>Effect Options...</source>
        <translation>効果のオプション...</translation>
    </message>
    <message>
        <source>Delete Effect</source>
        <translation>効果を削除</translation>
    </message>
    <message>
        <source>Layer Properties...</source>
        <translation>レイヤープロパティ...</translation>
    </message>
    <message>
        <source>Duplicate...</source>
        <translation>複製...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Reveal All to Layer Mask</source>
        <translation>すべての領域を表示（レイヤーマスク）</translation>
    </message>
    <message>
        <source>Hide All to Layer Mask</source>
        <translation>すべての領域を隠す（レイヤーマスク）</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>選択範囲をレイヤーマスクで表示</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>選択範囲をレイヤーマスクで隠す</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>レイヤーマスクを使用</translation>
    </message>
    <message>
        <source>Delete Layer Mask</source>
        <translation>レイヤーマスクを削除</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>レイヤーマスクを適用</translation>
    </message>
    <message>
        <source>Link Layer Mask</source>
        <translation>レイヤーマスクをリンク</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>レイヤーをラスタライズ</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>レイヤーをグループ化</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>レイヤーのグループ解除</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>レイヤーを結合</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>グループを結合</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>表示レイヤーを結合</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>すべてを結合</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>最前面へ</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>前面へ</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>背面へ</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>最背面へ</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>マスクを選択範囲に追加</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>マスクを選択範囲から削除</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>マスクと選択範囲の共通範囲</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>アルファを選択範囲に追加</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>アルファを選択範囲から削除</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>アルファと選択範囲の共通範囲</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ロックなし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーは何もロックされていません。鍵をクリックして、保護するものを選びます。</translation>
    </message>
    <message>
        <source>HINT_LockImagePixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;画像ピクセルをロック&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーのピクセルに描いたり変更したりできません。</translation>
    </message>
    <message>
        <source>HINT_LockTransparentPixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;透明ピクセルをロック&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーの不透明な部分だけに描けます。透明なピクセルは透明のままです。</translation>
    </message>
    <message>
        <source>HINT_LockPosition</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;位置をロック&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーを移動できません。</translation>
    </message>
    <message>
        <source>HINT_LockAll</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;すべてをロック&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーを変更も移動もできません。</translation>
    </message>
    <message>
        <source>Raster Layer</source>
        <translation>ピクセルレイヤー</translation>
    </message>
    <message>
        <source>Artistic Layer</source>
        <translation>アートレイヤー</translation>
    </message>
    <message>
        <source>Shapes Layer</source>
        <translation>シェイプレイヤー</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>ロックなし</translation>
    </message>
    <message>
        <source>Lock Image Pixels</source>
        <translation>画像ピクセルをロック</translation>
    </message>
    <message>
        <source>Lock Transparent Pixels</source>
        <translation>透明ピクセルをロック</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>位置をロック</translation>
    </message>
    <message>
        <source>Lock All</source>
        <translation>すべてをロック</translation>
    </message>
    <message>
        <source>Layer Visiblility</source>
        <translation>レイヤーの表示</translation>
    </message>
    <message>
        <source>Layer Mask linked to layer</source>
        <translation>レイヤーマスクのリンク</translation>
    </message>
    <message>
        <source>%1 parameters</source>
        <translation>%1のパラメーター</translation>
    </message>
    <message>
        <source>Layer Thumbnail</source>
        <translation>レイヤーのサムネール</translation>
    </message>
    <message>
        <source>Layer Mask Thumbnail</source>
        <translation>レイヤーマスクのサムネール</translation>
    </message>
    <message>
        <source>Layer Name</source>
        <translation>レイヤー名</translation>
    </message>
    <message>
        <source>HINT_LayerVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;レイヤーの表示&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;表示アイコンでレイヤーの表示と非表示を切り替えます。</translation>
    </message>
    <message>
        <source>HINT_Layer Mask linked to layer</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;マスクのリンク&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;リンクが表示されている間、マスクはレイヤーと一緒に移動します。クリックするとリンクを解除または設定できます。</translation>
    </message>
    <message>
        <source>HINT_Parameters %1</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;%1のパラメーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ボタンをクリックするとレイヤーのパラメーターを変更できます。</translation>
    </message>
    <message>
        <source>HINT_LayerThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;レイヤーのサムネール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーの内容です。クリックするとレイヤーのピクセルを編集できます。</translation>
    </message>
    <message>
        <source>HINT_LayerMaskThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;レイヤーマスクのサムネール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーのマスクです。クリックするとマスクを編集でき、Shift キーを押しながらクリックすると無効・有効を切り替えます。</translation>
    </message>
    <message>
        <source>HINT_LayerName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;レイヤー名&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;名前をダブルクリックするとレイヤー名を変更できます。</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>%1 ホームページ...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>画像を合わせる</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ナビゲーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;枠は画像ウィンドウに表示されている部分を示します。枠をドラッグして画像内を移動し、スライダー、ボタン、拡大率の欄で拡大・縮小します。</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>ナビゲーター</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>拡大率</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>拡大</translation>
    </message>
</context>
<context>
    <name>Nemro::Document::LayerEffectPanel</name>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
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
        <translation>ログファイル「NEMRO.log」を %1 までお送りください</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>ハードウェアアクセラレータを初期化できません:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>3D グラフィックアクセラレータが見つかりません。
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>ビデオカード &lt;%1&gt; は必要な機能に対応していません:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> テクスチャサイズが小さすぎます: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> ブレンドステージが足りません: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> 対応していないテクスチャ形式: %1
</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>%1 で共有</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::DropboxPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 に公開</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>画像を準備しています...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>「ログイン」を押して %1 にログインしてください</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>エラーが発生しました</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続しています...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>アップロードしています...</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>アップロード先フォルダー</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>画像を公開しました。「表示」を押して確認してください</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>ログイン中のアカウント: </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FacebookPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 に公開</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>アルバムを選択:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>投稿者: </translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>画像を準備しています...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>「ログイン」を押して %1 にログインしてください</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>エラーが発生しました</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続しています...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>アップロードしています...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>コメントを入力:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>写真をアップロードするため、このプログラムにはフォトアルバムへのアクセスと代理投稿の許可が必要です</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>画像を公開しました。「表示」を押して確認してください</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>ログイン中のアカウント: </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新規アルバム</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FlickrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 に公開</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>この製品は Flickr API を使用していますが、Flickr による承認または認定を受けたものではありません。</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>画像を準備しています...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>「ログイン」を押して %1 にログインしてください</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>エラーが発生しました</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続しています...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>コメントを入力:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>アップロードしています...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>画像を公開しました。「表示」を押して確認してください</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>ログイン中のアカウント: </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PicasaPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 に公開</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>アルバムを選択:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>画像を準備しています...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>「ログイン」を押して %1 にログインしてください</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>エラーが発生しました</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>コメントを入力:</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>新規アルバムを作成しています...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>アップロードしています...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>画像を公開しました。「表示」を押して確認してください</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続しています...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>ログイン中のアカウント: </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新規アルバム</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PublishDialog</name>
    <message>
        <source>Made with </source>
        <translation>作成: </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新規アルバム</translation>
    </message>
    <message>
        <source>%1 is not configured: its addresses and client id go in the group &quot;Endpoints/%1&quot; of %2.</source>
        <translation>%1 は設定されていません。アドレスとクライアント ID は %2 のグループ「Endpoints/%1」に記述します。</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TumblrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 に公開</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>ブログを選択:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>画像を準備しています...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>「ログイン」を押して %1 にログインしてください</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>エラーが発生しました</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>コメントを入力:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>アップロードしています...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>画像を公開しました。「表示」を押して確認してください</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続しています...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>ログイン中のアカウント: </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TwitterPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 に公開</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>画像を準備しています...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>「ログイン」を押して %1 にログインしてください</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>エラーが発生しました</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>コメントを入力:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>アップロードしています...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>画像を公開しました。「表示」を押して確認してください</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続しています...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>ログイン中のアカウント: </translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>適用しない(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>適用(&amp;A)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>変更を適用しますか？</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>%1 に変更を適用しますか？</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Solid Line</source>
        <translation>実線</translation>
    </message>
    <message>
        <source>Dashed Line</source>
        <translation>破線</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>点</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>pica</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>%</translation>
    </message>
</context>
<context>
    <name>RulersDlgClass</name>
    <message>
        <source>Rulers &amp; Grid Options</source>
        <translation>定規とグリッドのオプション</translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation>定規</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>単位</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation>分割数</translation>
    </message>
    <message>
        <source>Mouse sight</source>
        <translation>マウス位置</translation>
    </message>
    <message>
        <source>Guide Lines</source>
        <translation>ガイド</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>グリッド</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>Subdivisions</source>
        <translation>分割数</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
</context>
<context>
    <name>SaveOptions</name>
    <message>
        <source>Gray</source>
        <translation>グレー</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>アルファ</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>パレット</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>圧縮 (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>行の順序を反転</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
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
        <translation>オプション</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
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
        <translation>オプション</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>インターレース</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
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
        <translation>分割</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>全体</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>ストリップ</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>タイル</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>ストリップあたりの行数</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>タイルの幅</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>タイルの高さ</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>バイト順序</translation>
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
        <translation>ピクセルの順序</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>インターリーブ (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>チャンネルごと (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG 画質</translation>
    </message>
</context>
<context>
    <name>SelectionsComponent</name>
    <message>
        <source>Delete selection</source>
        <translation>選択範囲を削除</translation>
    </message>
    <message>
        <source>Selection Thumbnail</source>
        <translation>選択範囲のサムネール</translation>
    </message>
    <message>
        <source>HINT_SelectionThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;選択範囲のサムネール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保存した選択範囲です。クリックすると現在の選択範囲になります。</translation>
    </message>
    <message>
        <source>HINT_Locked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ロック&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲はロックされていて変更できません。</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ロックなし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲はロックされていません。鍵をクリックすると変更から保護できます。</translation>
    </message>
    <message>
        <source>Selection Name</source>
        <translation>選択範囲の名前</translation>
    </message>
    <message>
        <source>HINT_Selection Name</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;選択範囲の名前&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保存された選択範囲の名前です。ダブルクリックすると名前を変更できます。</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>シェイプの塗り</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>線のカラー</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>ディザ</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>レイヤーに揃える</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>拡大・縮小</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>回転 </translation>
    </message>
    <message>
        <source> °</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかに</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>Add Swatch</source>
        <translation>スウォッチを追加</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>スウォッチを削除</translation>
    </message>
    <message>
        <source>Swatches Files</source>
        <translation>スウォッチファイル</translation>
    </message>
    <message>
        <source>Open Swatches File</source>
        <translation>スウォッチファイルを開く</translation>
    </message>
    <message>
        <source>Save Swatches File</source>
        <translation>スウォッチファイルを保存</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;現在の色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;大きな四角を左クリックすると標準のダイアログで色を選択できます。カラーパレットから色を選ぶか、スポイトツールで画像から色を取得することもできます。</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カスタムスウォッチ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;独自の色をここに保存します。空のマスをダブルクリックすると、カラーダイアログで色を選択できます。色を削除するには右クリックします。</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnAddSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スウォッチを追加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の色をスウォッチのコレクションに追加します。</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnDeleteSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スウォッチを削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;スウォッチのコレクションから色を削除します。ごみ箱にドラッグして削除することもできます。</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnLoadFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ファイルから読み込む&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保存したスウォッチのコレクション（拡張子 .swatches のファイル）を読み込みます。</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnSaveFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ファイルに保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;スウォッチを保存して後で使えるようにするダイアログを開きます。</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnResetDefaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;初期設定に戻す&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;スウォッチのコレクションを元の色に戻します。</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スウォッチ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;よく使う色を集めたパネルです。色を左クリックするとメインカラーになります。右クリックすると、パネル下部のボタンと同じ機能の設定が開きます。</translation>
    </message>
    <message>
        <source>Load from file</source>
        <translation>ファイルから読み込む</translation>
    </message>
    <message>
        <source>Save into file</source>
        <translation>ファイルに保存</translation>
    </message>
    <message>
        <source>Reset to default swatches</source>
        <translation>初期設定に戻す</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentMenu</name>
    <message>
        <source>Add Swatch</source>
        <translation>スウォッチを追加</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>スウォッチを削除</translation>
    </message>
    <message>
        <source>Rename Swatch</source>
        <translation>スウォッチの名前を変更</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>初期設定に戻す</translation>
    </message>
</context>
<context>
    <name>TextLayerEditor</name>
    <message>
        <source>Font Size</source>
        <translation>フォントサイズ</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>All Uppercase</source>
        <translation>すべて大文字</translation>
    </message>
    <message>
        <source>All Lowercase</source>
        <translation>すべて小文字</translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation>先頭を大文字</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>下付き</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>上付き</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>Strikeout</source>
        <translation>取り消し線</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>文字のカラー</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation>アンチエイリアス</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>左揃え</translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation>中央揃え</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>右揃え</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>均等配置</translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation>左インデント</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>右インデント</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>1 行目のインデント</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜体</translation>
    </message>
</context>
<context>
    <name>TransformEditor</name>
    <message>
        <source>Offset</source>
        <translation>オフセット</translation>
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
        <translation>拡大・縮小 </translation>
    </message>
    <message>
        <source>W:</source>
        <comment>Width</comment>
        <translation>W:</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Height</comment>
        <translation>H:</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>回転 </translation>
    </message>
    <message>
        <source>A:</source>
        <comment>Angle</comment>
        <translation>角度:</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>傾き</translation>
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
        <translation>基準点を基準とした位置</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>縦横比を保持</translation>
    </message>
    <message>
        <source>Reset Pivot</source>
        <translation>基準点をリセット</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Undo %1</source>
        <translation>%1 の取り消し</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>%1 の終了</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>ペースト</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>状態の切り替え</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>%1 のやり直し</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>切り抜きツール</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>テキストツール</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>変形</translation>
    </message>
    <message>
        <source>Artistic Spray</source>
        <translation>アートスプレー</translation>
    </message>
    <message>
        <source>Artistic Eraser</source>
        <translation>アート消しゴム</translation>
    </message>
    <message>
        <source>Chalk</source>
        <translation>チョーク</translation>
    </message>
    <message>
        <source>Oil Brush</source>
        <translation>油彩ブラシ</translation>
    </message>
    <message>
        <source>Roller</source>
        <translation>ローラー</translation>
    </message>
    <message>
        <source>Felt-Tip Marker</source>
        <translation>フェルトペン</translation>
    </message>
    <message>
        <source>Artistic Pen</source>
        <translation>アートペン</translation>
    </message>
    <message>
        <source>Eyedropper</source>
        <translation>スポイト</translation>
    </message>
    <message>
        <source>Blur Tool</source>
        <translation>ぼかしツール</translation>
    </message>
    <message>
        <source>Sharpen Tool</source>
        <translation>シャープツール</translation>
    </message>
    <message>
        <source>Dodge Tool</source>
        <translation>覆い焼きツール</translation>
    </message>
    <message>
        <source>Burn Tool</source>
        <translation>焼き込みツール</translation>
    </message>
    <message>
        <source>Sponge Tool</source>
        <translation>スポンジツール</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>指先ツール</translation>
    </message>
    <message>
        <source>Color Pencil</source>
        <translation>色鉛筆</translation>
    </message>
    <message>
        <source>Color Brush</source>
        <translation>ブラシ</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>消しゴム</translation>
    </message>
    <message>
        <source>Spray Tool</source>
        <translation>スプレー</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>移動ツール</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>上端揃え</translation>
    </message>
    <message>
        <source>Align vertical centers</source>
        <translation>垂直方向中央揃え</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>下端揃え</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>左端揃え</translation>
    </message>
    <message>
        <source>Align horizontal centers</source>
        <translation>水平方向中央揃え</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>右端揃え</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>手のひらツール</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>ズームツール</translation>
    </message>
    <message>
        <source>History Brush</source>
        <translation>ヒストリーブラシ</translation>
    </message>
    <message>
        <source>Clone Stamp Tool</source>
        <translation>コピースタンプ</translation>
    </message>
    <message>
        <source>Velanthe Brush</source>
        <translation>ヴェランテブラシ</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>長方形選択</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>楕円形選択</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>なげなわ</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>多角形選択</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>色調補正の設定</translation>
    </message>
    <message>
        <source>Artistic Layer Property</source>
        <translation>アートレイヤーの設定</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>レイヤースタイル</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>効果のオプション</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>切り抜き</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>レイヤー名の変更</translation>
    </message>
    <message>
        <source>Reorder Effects</source>
        <translation>効果の並べ替え</translation>
    </message>
    <message>
        <source>Reorder Layers</source>
        <translation>レイヤーの並べ替え</translation>
    </message>
    <message>
        <source>Rename Selection</source>
        <translation>選択範囲名の変更</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>シェイプレイヤーの設定</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>ガイドを移動</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>ガイドを削除</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>選択範囲を移動</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>新規レイヤー</translation>
    </message>
    <message>
        <source>New Artistic</source>
        <translation>新規アートレイヤー</translation>
    </message>
    <message>
        <source>New Shapes</source>
        <translation>新規シェイプレイヤー</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>レイヤーをグループ化</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>新規グループ</translation>
    </message>
    <message>
        <source>New Layer &quot;%1&quot;</source>
        <translation>新規レイヤー「%1」</translation>
    </message>
    <message>
        <source>Add Layer Effect &quot;%1&quot;</source>
        <translation>効果「%1」を追加</translation>
    </message>
    <message>
        <source>New Layer Mask</source>
        <translation>新規レイヤーマスク</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>レイヤーマスクを適用</translation>
    </message>
    <message>
        <source>Remove Layers</source>
        <translation>レイヤーを削除</translation>
    </message>
    <message>
        <source>Remove Layer Mask</source>
        <translation>レイヤーマスクを削除</translation>
    </message>
    <message>
        <source>Remove Layer Effect</source>
        <translation>効果を削除</translation>
    </message>
    <message>
        <source>Remove Layer Effects</source>
        <translation>効果を削除</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>レイヤーのグループ解除</translation>
    </message>
    <message>
        <source>Remove Layer</source>
        <translation>レイヤーを削除</translation>
    </message>
    <message>
        <source>Duplicate Layer Effect</source>
        <translation>効果を複製</translation>
    </message>
    <message>
        <source>Duplicate Layer Effects</source>
        <translation>効果を複製</translation>
    </message>
    <message>
        <source>Copy Layer Effect</source>
        <translation>効果をコピー</translation>
    </message>
    <message>
        <source>Copy Layer Effects</source>
        <translation>効果をコピー</translation>
    </message>
    <message>
        <source>Copy Layer Mask</source>
        <translation>レイヤーマスクをコピー</translation>
    </message>
    <message>
        <source>Duplicate Layer</source>
        <translation>レイヤーを複製</translation>
    </message>
    <message>
        <source>Duplicate Layers</source>
        <translation>レイヤーを複製</translation>
    </message>
    <message>
        <source>Copy Layer</source>
        <translation>レイヤーをコピー</translation>
    </message>
    <message>
        <source>Copy Layers</source>
        <translation>レイヤーをコピー</translation>
    </message>
    <message>
        <source>Bring To Front</source>
        <translation>最前面へ</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>前面へ</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>背面へ</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>最背面へ</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>レイヤーをラスタライズ</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>すべてを結合</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>表示レイヤーを結合</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>グループを結合</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>レイヤーを結合</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべてを選択</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>選択を解除</translation>
    </message>
    <message>
        <source>Delete Selection</source>
        <translation>選択範囲を削除</translation>
    </message>
    <message>
        <source>Lock Selection</source>
        <translation>選択範囲をロック</translation>
    </message>
    <message>
        <source>Unlock Selection</source>
        <translation>選択範囲のロックを解除</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>選択範囲を反転</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>Clear Channels</source>
        <translation>チャンネルを消去</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>ガイドを消去</translation>
    </message>
    <message>
        <source>Show Layer</source>
        <translation>レイヤーを表示</translation>
    </message>
    <message>
        <source>Hide Layer</source>
        <translation>レイヤーを非表示</translation>
    </message>
    <message>
        <source>Show Layers</source>
        <translation>レイヤーを表示</translation>
    </message>
    <message>
        <source>Hide Layers</source>
        <translation>レイヤーを非表示</translation>
    </message>
    <message>
        <source>Disable All Effects</source>
        <translation>すべての効果を非表示</translation>
    </message>
    <message>
        <source>Enable All Effects</source>
        <translation>すべての効果を表示</translation>
    </message>
    <message>
        <source>Disable Effect</source>
        <translation>効果を非表示</translation>
    </message>
    <message>
        <source>Enable Effect</source>
        <translation>効果を表示</translation>
    </message>
    <message>
        <source>Layer Link Mask</source>
        <translation>レイヤーマスクをリンク</translation>
    </message>
    <message>
        <source>Layer Unlink Mask</source>
        <translation>レイヤーマスクのリンクを解除</translation>
    </message>
    <message>
        <source>Disable Layer Mask</source>
        <translation>レイヤーマスクを使用しない</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>レイヤーマスクを使用</translation>
    </message>
    <message>
        <source>Lock State Changed</source>
        <translation>ロックを変更</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>マスクを選択範囲に追加</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>マスクを選択範囲から削除</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>マスクと選択範囲の共通範囲</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>アルファを選択範囲に追加</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>アルファを選択範囲から削除</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>アルファと選択範囲の共通範囲</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>新規ガイド</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>自動保存</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>テキストを編集</translation>
    </message>
    <message>
        <source>New Text</source>
        <translation>新規テキスト</translation>
    </message>
    <message>
        <source>Rotate Selection</source>
        <translation>選択範囲を回転</translation>
    </message>
    <message>
        <source>Rotate Mask</source>
        <translation>マスクを回転</translation>
    </message>
    <message>
        <source>Rotate Image</source>
        <translation>画像を回転</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Flip Horizontal Selection</source>
        <translation>選択範囲を左右に反転</translation>
    </message>
    <message>
        <source>Flip Horizontal Mask</source>
        <translation>マスクを左右に反転</translation>
    </message>
    <message>
        <source>Flip Horizontal Image</source>
        <translation>画像を左右に反転</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>左右に反転</translation>
    </message>
    <message>
        <source>Flip Vertical Selection</source>
        <translation>選択範囲を上下に反転</translation>
    </message>
    <message>
        <source>Flip Vertical Mask</source>
        <translation>マスクを上下に反転</translation>
    </message>
    <message>
        <source>Flip Vertical Image</source>
        <translation>画像を上下に反転</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>上下に反転</translation>
    </message>
    <message>
        <source>Free Transform Selection</source>
        <translation>選択範囲を変形</translation>
    </message>
    <message>
        <source>Free Transform Mask</source>
        <translation>マスクを変形</translation>
    </message>
    <message>
        <source>Free Transform Image</source>
        <translation>画像を変形</translation>
    </message>
    <message>
        <source>Free Transform</source>
        <translation>自由変形</translation>
    </message>
    <message>
        <source>Velanthe Brush Artistic Cloning mode</source>
        <translation>（AC モード）ヴェランテブラシ</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>名称未設定</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>質問、警告またはメッセージ</translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Zoom In</source>
        <translation>ズームイン</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>ズームアウト</translation>
    </message>
    <message>
        <source>Fit to View</source>
        <translation>画面サイズに合わせる</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>100%</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>公開</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>ログアウト</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新規アルバム</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>アップロード</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ColorComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;色を変更します。スライダーを動かすか、フィールドに数値を入力します。使用できるカラーモデルはグレースケール、RGB、CMYK、Lab です。右クリックでカラーモデルを選択できます。</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Sliders</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー成分&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択した色の成分を変更します。スライダーを動かすか、フィールドに数値を入力します。使用できるカラーモデルはグレースケール、RGB、CMYK、Lab です。右クリックでカラーモデルを選択できます。</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カスタムカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;空のマスによく使う色を保存できます。色を追加するにはマスを左クリックし、標準のカラーダイアログで色を選びます。色を削除するにはそのマスを右クリックします。</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Palette</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラーパレット&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;スペクトルバーをクリックして色を選択します。</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;現在の色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;大きな四角を左クリックすると標準のダイアログで色を選択できます。カラーパレットから色を選ぶか、スポイトツールで画像から色を取得することもできます。</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>シャドウの不透明度</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>ハイライトの不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>深さ</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>シフト</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>ベベル</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>スカーフ</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>サテン</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>シャドウ（内側）</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>チョーク</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>光彩（内側）</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>チョーク</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>境界線</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>境界</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>内側</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>外側</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>ドロップシャドウ</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>光彩（外側）</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログが開きます。</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>カラーオーバーレイ</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;現在の色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;四角を左クリックするとダイアログで色を選択できます。カラーパレットから色を選ぶか、スポイトツールで画像から色を取得することもできます。</translation>
    </message>
</context>
</TS>
