<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;現在のカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;大きな四角形を左クリックして標準ダイアログから色を選ぶか、カラーパレットから選ぶか、スポイトツールで画像から色を選びます。</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;変更の履歴&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;変更の履歴は一直線に並びます。途中の状態に戻って操作すると、それより後の操作はすべて完全に削除されます。ただしチェックポイントは残り、一覧の先頭に移ります。一覧の&lt;b&gt;開く&lt;/b&gt;を選ぶと、ファイルは最初の状態に戻ります。</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Crop Tool</source>
        <translation>切り抜きツール</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>移動ツール</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>テキストツール</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>スポイト</translation>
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
        <source>Save Image</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Action Undo</source>
        <translation>取り消し</translation>
    </message>
    <message>
        <source>Action Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>About</source>
        <translation>このプログラムについて</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Selection Tools</source>
        <translation>選択ツール</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>ズームイン</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>ズームアウト</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>ブラシサイズを小さく</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>ブラシサイズを大きく</translation>
    </message>
    <message>
        <source>Brush Defaults</source>
        <translation>ブラシの初期設定</translation>
    </message>
    <message>
        <source>Brush Set Toggle</source>
        <translation>ツールセットの切り替え</translation>
    </message>
    <message>
        <source>Clear Select</source>
        <translation>選択範囲を消去</translation>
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
        <source>Selection Inverse</source>
        <translation>選択範囲を反転</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation>ペースト</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>コントロールパネル</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>その他のツール</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>コマンド</translation>
    </message>
    <message>
        <source>Raster Tools</source>
        <translation>ラスターツール</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>アーティスティックツール</translation>
    </message>
    <message>
        <source>Eraser-History Tools</source>
        <translation>消しゴム・ヒストリーブラシ</translation>
    </message>
    <message>
        <source>Blur-Sharpen-Smudge Tools</source>
        <translation>ぼかし・シャープ・指先</translation>
    </message>
    <message>
        <source>Lighten-Darken-Saturation Tools</source>
        <translation>覆い焼き・焼き込み・スポンジ</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;レイヤー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像のレイヤーです（一番上のレイヤーが先頭）。レイヤーをクリックするとアクティブになり、目のアイコンで表示・非表示を切り替えます。一覧の下のボタンで、レイヤーの追加、複製、グループ化、削除ができます。</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>保存(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>プリント(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>実行(&amp;R)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>NEMRO web-site</source>
        <translation>NEMRO Web サイト</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>The help pages are not installed: %1 was not found.</source>
        <translation>ヘルプページがインストールされていません：%1 が見つかりません。</translation>
    </message>
    <message>
        <source>No program to show the help page %1 was found.</source>
        <translation>ヘルプページ %1 を表示するプログラムが見つかりません。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
</context>
<context>
    <name>MacMenuStrings</name>
    <message>
        <source>About %1...</source>
        <translation>%1 について...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>%1 を終了</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>%1 ヘルプ(&amp;H)...</translation>
    </message>
</context>
<context>
    <name>MacMenu_Quorvane</name>
    <message>
        <source>&amp;New...</source>
        <translation>新規(&amp;N)...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>ナビゲーター</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ナビゲーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;枠は画像ウィンドウに表示されている部分を示します。枠をドラッグして画像内を移動し、スライダー、ボタン、拡大率の欄で拡大・縮小します。</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>インターフェイスの拡大率</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>インターフェイスのテーマ</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>最初の表示倍率</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>画面サイズに合わせる</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Remember Settings</source>
        <translation>設定を記憶</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>ショートカットキー</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>ヒントパネル</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>設定パネルの下</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>画像ウィンドウの下</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近使用したファイル</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>OS のファイルダイアログを使用</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>コントロールパネルを固定</translation>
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
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>インストール</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>このファイルを Photoshop または Photoshop Elements の「Plug-ins」フォルダーにドラッグしてください。</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quorvane&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像を編集したら&lt;b&gt;適用&lt;/b&gt;（Ctrl+S）を押して、ホストアプリケーションに戻します。ウィンドウを閉じると、ホストの画像は変更されません。</translation>
    </message>
    <message>
        <source>Tool Palette</source>
        <translation>ツールパレット</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>画像データをホストアプリケーションに戻すときにエラーが発生しました</translation>
    </message>
    <message>
        <source>An operation is still running. Keep waiting for it?</source>
        <translation>処理がまだ実行中です。待ち続けますか？</translation>
    </message>
    <message>
        <source>The crop editor is not available in this version.</source>
        <translation>このバージョンでは切り抜きエディターを使用できません。</translation>
    </message>
    <message>
        <source>The text layer editor is not available in this version.</source>
        <translation>このバージョンではテキストレイヤーエディターを使用できません。</translation>
    </message>
    <message>
        <source>The transform editor is not available in this version.</source>
        <translation>このバージョンでは変形エディターを使用できません。</translation>
    </message>
    <message>
        <source>Popup tool palette</source>
        <translation>ポップアップツールパレット</translation>
    </message>
    <message>
        <source>Standard Tools</source>
        <translation>標準ツール</translation>
    </message>
    <message>
        <source>Tool set for raster layer</source>
        <translation>ピクセルレイヤー用のツール</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>アートツール</translation>
    </message>
    <message>
        <source>Tool set for artistic layer</source>
        <translation>アートレイヤー用のツール</translation>
    </message>
    <message>
        <source>The host application does not let this image&apos;s transparency change: its transparent pixels stay locked.</source>
        <translation>ホストアプリケーションではこの画像の透明部分を変更できません。透明ピクセルはロックされたままです。</translation>
    </message>
    <message>
        <source>The host image has no transparency: the transparent pixels of its layer stay locked.</source>
        <translation>ホストの画像には透明部分がありません。レイヤーの透明ピクセルはロックされたままです。</translation>
    </message>
    <message>
        <source>The image is %1 x %2 pixels, the host&apos;s image %3 x %4: the host keeps its size, the image goes to its top left corner.</source>
        <translation>画像は %1 x %2 ピクセル、ホストの画像は %3 x %4 です。ホストはサイズを保ち、画像は左上隅に配置されます。</translation>
    </message>
    <message>
        <source>What lies beyond the host&apos;s image is cut off.</source>
        <translation>ホストの画像からはみ出した部分は切り取られます。</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets transparency.</source>
        <translation>画像が届かない部分は、ホストでは透明になります。</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets black.</source>
        <translation>画像が届かない部分は、ホストでは黒になります。</translation>
    </message>
    <message>
        <source>The host image has no transparency: where the image is transparent, the host gets black.</source>
        <translation>ホストの画像には透明部分がありません。画像が透明な部分は、ホストでは黒になります。</translation>
    </message>
    <message>
        <source>RPC Error</source>
        <translation>RPC エラー</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>グレースケール</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Color Tabs</source>
        <translation>カラータブ</translation>
    </message>
    <message>
        <source>Layer Tabs</source>
        <translation>レイヤータブ</translation>
    </message>
    <message>
        <source>History</source>
        <translation>ヒストリー</translation>
    </message>
    <message>
        <source>Attention! All layers will be merged!</source>
        <translation>注意：すべてのレイヤーが結合されます。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>新規画像</translation>
    </message>
    <message>
        <source>BTN_CREATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;新規画像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ボタンをクリックすると&lt;b&gt;新規画像&lt;/b&gt;ダイアログボックスが開きます。 </translation>
    </message>
    <message>
        <source>Guides Options</source>
        <translation>整列</translation>
    </message>
    <message>
        <source>HELP_GuidesOptions</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;整列ツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ボタンをクリックすると整列ツール（定規、ガイド、グリッド）のメニューが開きます。オブジェクト（レイヤー）を移動し、正確に配置できます。</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;画像ウィンドウ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像のほかの部分を表示するには、&lt;b&gt;手のひら&lt;/b&gt;ツールか&lt;b&gt;ナビゲーター&lt;/b&gt;を使います。&lt;br&gt;&lt;b&gt;画像ウィンドウ&lt;/b&gt;を右クリックすると、選んだツールの設定が表示されます。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Swatches</source>
        <translation>スウォッチ</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Selections</source>
        <translation>選択範囲</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>ツールバー</translation>
    </message>
    <message>
        <source>Show Rulers</source>
        <translation>定規を表示</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>グリッドを表示</translation>
    </message>
    <message>
        <source>Enable Guidelines</source>
        <translation>ガイドを使用</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>ガイドをロック</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>ガイドを消去</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>スナップ</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>グリッド</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>ガイド</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>選択範囲</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>ドキュメント</translation>
    </message>
    <message>
        <source>Rulers &amp;&amp; Grid Option</source>
        <translation>定規とグリッドのオプション</translation>
    </message>
    <message>
        <source>Snap To</source>
        <translation>スナップ先</translation>
    </message>
    <message>
        <source>Tool params</source>
        <translation>ツールオプション</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Do apply current changes</source>
        <translation>現在の変更を適用</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Error loading image data from host application</source>
        <translation>ホストアプリケーションから画像データを読み込むときにエラーが発生しました</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スウォッチ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;よく使う色を集めたパネルです。色を左クリックするとメインカラーになります。右クリックすると、パネル下部のボタンと同じ機能の設定が開きます。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Show Artistic</source>
        <translation>アートレイヤーを表示</translation>
    </message>
    <message>
        <source>Show Raster</source>
        <translation>ピクセルレイヤーを表示</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>ショートカットキー</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>ダブルクリックしてショートカットキーを変更します</translation>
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
</TS>
