<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Текущий цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите цвет в стандартном диалоге щелчком левой кнопки по большому квадрату, в цветовой палитре или возьмите его с изображения пипеткой.</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;История изменений&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;История изменений линейна: если вернуться к промежуточному состоянию и выполнить действие, все действия после него в списке будут безвозвратно удалены, кроме контрольных точек (они помещаются в начало списка). Выбор пункта &lt;b&gt;Открыть&lt;/b&gt; возвращает файл в начальное состояние.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Crop Tool</source>
        <translation>Инструмент «Рамка»</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Инструмент «Перемещение»</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Инструмент «Текст»</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>Пипетка</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Инструмент «Рука»</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Инструмент «Масштаб»</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Action Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Action Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Selection Tools</source>
        <translation>Инструменты выделения</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Уменьшить размер кисти</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Увеличить размер кисти</translation>
    </message>
    <message>
        <source>Brush Defaults</source>
        <translation>Параметры кисти по умолчанию</translation>
    </message>
    <message>
        <source>Brush Set Toggle</source>
        <translation>Переключить набор инструментов</translation>
    </message>
    <message>
        <source>Clear Select</source>
        <translation>Очистить выделение</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить все</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Снять выделение</translation>
    </message>
    <message>
        <source>Selection Inverse</source>
        <translation>Инвертировать выделение</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Панель управления</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Другие инструменты</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Команды</translation>
    </message>
    <message>
        <source>Raster Tools</source>
        <translation>Растровые инструменты</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Художественные инструменты</translation>
    </message>
    <message>
        <source>Eraser-History Tools</source>
        <translation>Ластик и архивная кисть</translation>
    </message>
    <message>
        <source>Blur-Sharpen-Smudge Tools</source>
        <translation>Размытие, резкость, палец</translation>
    </message>
    <message>
        <source>Lighten-Darken-Saturation Tools</source>
        <translation>Осветлитель, затемнитель, губка</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Слои&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Слои изображения, верхний первым. Щёлкните по слою, чтобы сделать его активным, по глазу — чтобы скрыть или показать его; кнопки под списком добавляют, копируют, группируют и удаляют слои.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Сохранить...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Печать...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Выполнить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>NEMRO web-site</source>
        <translation>Сайт NEMRO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Сп&amp;равка</translation>
    </message>
    <message>
        <source>The help pages are not installed: %1 was not found.</source>
        <translation>Страницы справки не установлены: %1 не найден.</translation>
    </message>
    <message>
        <source>No program to show the help page %1 was found.</source>
        <translation>Не найдена программа для показа страницы справки %1.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
</context>
<context>
    <name>MacMenuStrings</name>
    <message>
        <source>About %1...</source>
        <translation>О программе %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Выйти из %1</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Справка %1...</translation>
    </message>
</context>
<context>
    <name>MacMenu_Quorvane</name>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Новый...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Навигатор</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Навигатор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рамка показывает часть изображения, видимую в окне изображения. Тяните рамку, чтобы перемещаться по изображению; ползунок, кнопки и поле масштаба меняют масштаб.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Масштаб интерфейса</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Тема интерфейса</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Начальный масштаб</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Вписать в окно</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Remember Settings</source>
        <translation>Запоминать настройки</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Панель подсказок</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Под панелью настроек</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Под окном изображения</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Системный диалог файлов</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Закрепить панель управления</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Установка</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Перетащите этот файл в папку Plug-ins программы Photoshop или Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quorvane&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Отредактируйте изображение и нажмите &lt;b&gt;Применить&lt;/b&gt; (Ctrl+S), чтобы вернуть его основному приложению. Если закрыть окно, изображение основного приложения не изменится.</translation>
    </message>
    <message>
        <source>Tool Palette</source>
        <translation>Палитра инструментов</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Ошибка при возврате изображения основному приложению</translation>
    </message>
    <message>
        <source>An operation is still running. Keep waiting for it?</source>
        <translation>Операция ещё выполняется. Продолжить ожидание?</translation>
    </message>
    <message>
        <source>The crop editor is not available in this version.</source>
        <translation>Редактор кадрирования недоступен в этой версии.</translation>
    </message>
    <message>
        <source>The text layer editor is not available in this version.</source>
        <translation>Редактор текстового слоя недоступен в этой версии.</translation>
    </message>
    <message>
        <source>The transform editor is not available in this version.</source>
        <translation>Редактор трансформирования недоступен в этой версии.</translation>
    </message>
    <message>
        <source>Popup tool palette</source>
        <translation>Всплывающая палитра инструментов</translation>
    </message>
    <message>
        <source>Standard Tools</source>
        <translation>Стандартные инструменты</translation>
    </message>
    <message>
        <source>Tool set for raster layer</source>
        <translation>Инструменты для растровых слоёв</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Художественные инструменты</translation>
    </message>
    <message>
        <source>Tool set for artistic layer</source>
        <translation>Инструменты для художественных слоёв</translation>
    </message>
    <message>
        <source>The host application does not let this image&apos;s transparency change: its transparent pixels stay locked.</source>
        <translation>Основное приложение не позволяет менять прозрачность этого изображения: его прозрачные пиксели остаются закреплены.</translation>
    </message>
    <message>
        <source>The host image has no transparency: the transparent pixels of its layer stay locked.</source>
        <translation>У изображения основного приложения нет прозрачности: прозрачные пиксели его слоя остаются закреплены.</translation>
    </message>
    <message>
        <source>The image is %1 x %2 pixels, the host&apos;s image %3 x %4: the host keeps its size, the image goes to its top left corner.</source>
        <translation>Размер изображения %1 x %2 пикселей, изображения основного приложения — %3 x %4: основное приложение сохраняет свой размер, изображение помещается в его левый верхний угол.</translation>
    </message>
    <message>
        <source>What lies beyond the host&apos;s image is cut off.</source>
        <translation>Всё, что выходит за пределы изображения основного приложения, обрезается.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets transparency.</source>
        <translation>Там, куда изображение не доходит, основное приложение получает прозрачность.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets black.</source>
        <translation>Там, куда изображение не доходит, основное приложение получает чёрный цвет.</translation>
    </message>
    <message>
        <source>The host image has no transparency: where the image is transparent, the host gets black.</source>
        <translation>У изображения основного приложения нет прозрачности: там, где изображение прозрачно, оно получает чёрный цвет.</translation>
    </message>
    <message>
        <source>RPC Error</source>
        <translation>Ошибка RPC</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Оттенки серого</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Color Tabs</source>
        <translation>Вкладки цвета</translation>
    </message>
    <message>
        <source>Layer Tabs</source>
        <translation>Вкладки слоёв</translation>
    </message>
    <message>
        <source>History</source>
        <translation>История</translation>
    </message>
    <message>
        <source>Attention! All layers will be merged!</source>
        <translation>Внимание! Все слои будут объединены!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Новое изображение</translation>
    </message>
    <message>
        <source>BTN_CREATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Новое изображение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы открыть диалог &lt;b&gt;Новое изображение&lt;/b&gt;. </translation>
    </message>
    <message>
        <source>Guides Options</source>
        <translation>Выравнивание</translation>
    </message>
    <message>
        <source>HELP_GuidesOptions</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Инструменты выравнивания&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы открыть меню инструментов выравнивания (линейки, направляющие, сетка). С их помощью объекты (слои) перемещают и точно размещают.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Окно изображения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чтобы увидеть другие части изображения, пользуйтесь инструментом &lt;b&gt;Рука&lt;/b&gt; или &lt;b&gt;Навигатором&lt;/b&gt;.  &lt;br&gt; Щелчок правой кнопкой в &lt;b&gt;окне изображения&lt;/b&gt; открывает настройки выбранного инструмента.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Swatches</source>
        <translation>Образцы</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>Selections</source>
        <translation>Выделения</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>toolBar</translation>
    </message>
    <message>
        <source>Show Rulers</source>
        <translation>Показать линейки</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Показать сетку</translation>
    </message>
    <message>
        <source>Enable Guidelines</source>
        <translation>Включить направляющие</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Закрепить направляющие</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Удалить направляющие</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Привязка</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Сетка</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Направляющие</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Документ</translation>
    </message>
    <message>
        <source>Rulers &amp;&amp; Grid Option</source>
        <translation>Параметры линеек и сетки</translation>
    </message>
    <message>
        <source>Snap To</source>
        <translation>Привязка к</translation>
    </message>
    <message>
        <source>Tool params</source>
        <translation>Параметры инструмента</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Do apply current changes</source>
        <translation>Применить текущие изменения</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Ошибка при загрузке изображения из основного приложения</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Образцы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Палитра содержит набор часто используемых цветов. Щелчок левой кнопкой по цвету набора делает его основным цветом. Щелчок правой кнопкой открывает настройки палитры, повторяющие функции кнопок внизу палитры.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Show Artistic</source>
        <translation>Показать художественные слои</translation>
    </message>
    <message>
        <source>Show Raster</source>
        <translation>Показать растровые слои</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Дважды щёлкните, чтобы изменить горячую клавишу</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
</TS>
