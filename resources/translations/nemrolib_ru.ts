<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Параметры автоматической цветокоррекции</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Алгоритмы</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Усилить монохромный контраст</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Усилить контраст по каналам</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Целевые цвета и отсечение</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Отсечение теней</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Отсечение светов</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Сохранить по умолчанию</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Восстановить умолчания</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Окрашивание</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контрастность</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Набор</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Кривые</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Режим сплайна</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Режим карандаша</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сгладить</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Параметры...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Hue</source>
        <translation>Цветовой тон</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Красные</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Жёлтые</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Зелёные</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Голубые</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Синие</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Пурпурные</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Набор</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Уровни</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Входные значения</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Выходные значения</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Параметры...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>Постеризация</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Образец</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Простой</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Invert</source>
        <translation>Инверсия</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Уровни</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Кривые</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Яркость/Контрастность</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Цветовой тон/Насыщенность</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Цветовой баланс</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Постеризация</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Чёрно-белое</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>Коррекция</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Переход</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Common</comment>
        <translation>Размер, пикс.</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Наибольшая ширина линии, проводимой кистью (в пикселях).</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Сила, %</translation>
    </message>
    <message>
        <source>All_HINT_Strength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сила воздействия инструмента. При больших значениях мел рисует более толстые линии с чёткими краями, а художественный ластик снимает больше краски за каждое касание.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Недопустимые данные слоя</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;По умолчанию&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку (или Alt+D), чтобы вернуть инструменту настройки по умолчанию.</translation>
    </message>
    <message>
        <source>Spot mode</source>
        <comment>Common</comment>
        <translation>Точечный режим</translation>
    </message>
    <message>
        <source>Mode</source>
        <comment>SpongeTool</comment>
        <translation>Режим</translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим наложения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Определяет, как мазки кисти смешиваются с фоном. В программе 16 режимов наложения.</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Runbutton</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Выполнить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы обработать клон: края фрагмента и его цветовая гамма подстраиваются под новый фон.</translation>
    </message>
    <message>
        <source>Restore data not defined or not valid.</source>
        <translation>Нет данных для восстановления.</translation>
    </message>
    <message>
        <source>Restore data have different color mode.</source>
        <translation>У данных разные цветовые режимы.</translation>
    </message>
    <message>
        <source>Restore data have different bit depth.</source>
        <translation>У данных разная разрядность.</translation>
    </message>
    <message>
        <source>Need select the all color channels</source>
        <translation>Выберите все цветовые каналы</translation>
    </message>
    <message>
        <source>Sample Size, pixels</source>
        <translation>Размер образца, пикс.</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_SampleSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер образца&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Число пикселей вокруг кончика пипетки, по которым усредняется выбранный цвет. При наименьшем значении область сужается до одного пикселя. Большее значение полезно для фотографий с сильным цветовым шумом.</translation>
    </message>
    <message>
        <source>Show Sampling Ring</source>
        <translation>Показывать кольцо</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цветовое кольцо&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если параметр включён, курсор пипетки показывается как цветовое кольцо из 5 секторов, которое даёт больше сведений о цветах области. &lt;br&gt;Оно помогает выбрать цвет точнее. Цвет на кольце можно выбрать, удерживая клавишу &lt;b&gt;Ctrl&lt;/b&gt;. </translation>
    </message>
    <message>
        <source>Can&apos;t move empty selection</source>
        <translation>Нельзя переместить пустую выделенную область</translation>
    </message>
    <message>
        <source>Can&apos;t move locked selection</source>
        <translation>Нельзя переместить закреплённую выделенную область</translation>
    </message>
    <message>
        <source>There are no corresponding colour channels</source>
        <translation>Нет соответствующих цветовых каналов</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>Альфа-канал этого слоя закреплён.</translation>
    </message>
    <message>
        <source>Auto Select</source>
        <comment>MoveTool</comment>
        <translation>Автовыбор</translation>
    </message>
    <message>
        <source>Group</source>
        <comment>MoveTool</comment>
        <translation>Группа</translation>
    </message>
    <message>
        <source>Layer</source>
        <comment>MoveTool</comment>
        <translation>Слой</translation>
    </message>
    <message>
        <source>Show Bounds</source>
        <comment>MoveTool</comment>
        <translation>Показать границы</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Blur</comment>
        <translation>Радиус, пикс.</translation>
    </message>
    <message>
        <source>Blur_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Радиус&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;На каком расстоянии вокруг каждого пикселя инструмент смягчает изображение (в пикселях).</translation>
    </message>
    <message>
        <source>Amount, %</source>
        <comment>Sharpen</comment>
        <translation>Эффект, %</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Amount</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Эффект&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько сильно усиливается резкость деталей.</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Sharpen</comment>
        <translation>Радиус, пикс.</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Радиус&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;На каком расстоянии вокруг каждого пикселя инструмент ищет детали для усиления резкости (в пикселях).</translation>
    </message>
    <message>
        <source>This tool support full RGB,CMYK or Lab channel set only</source>
        <translation>Инструмент работает только с полным набором каналов RGB, CMYK или Lab</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Mode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повышает инструмент насыщенность цветов или понижает.</translation>
    </message>
    <message>
        <source>Range</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Common</comment>
        <translation>Жёсткость, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размытость краёв инструмента. Чем больше значение, тем жёстче край кисти.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>SmudgeTool</comment>
        <translation>Сила, %</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сила размазывания краски в мазке. Чем больше значение, тем сильнее размазывается цвет.</translation>
    </message>
    <message>
        <source>Use Color</source>
        <comment>SmudgeTool</comment>
        <translation>Цвет кисти</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_UseColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет кисти&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Интенсивность основного цвета в начале каждого мазка. Чем больше значение, тем ярче цвет в начале мазка. При нуле мазок наносится обычно (без основного цвета).</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Растушёвка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр размывает края выделенной области.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сглаживание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Флажок сглаживает ступенчатые края выделенной области. Включите его &lt;i&gt;до&lt;/i&gt; создания выделения!</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;От центра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Флажок строит выделение (прямоугольник или эллипс) от начальной точки под курсором как от центра. Иначе выделение строится от угла.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Стиль&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Можно задать размер выделенной области (для &lt;b&gt;Заданного размера&lt;/b&gt; и &lt;b&gt;Заданных пропорций&lt;/b&gt;).</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ширина&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Введите ширину выделенной области.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Высота&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Введите высоту выделенной области.</translation>
    </message>
    <message>
        <source>Selection data locked</source>
        <translation>Выделенная область закреплена</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Слой (или группа) невидим! Чтобы редактировать этот слой, сделайте его видимым.</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Слой закреплён! Чтобы редактировать слой, снимите закрепление.</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Выберите растровый слой!</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Цвета слоя закреплены</translation>
    </message>
    <message>
        <source>Color channel disabled in &apos;Blending Options&apos;</source>
        <translation>Цветовой канал отключён в «Параметрах наложения»</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>Маска слоя закреплена</translation>
    </message>
    <message>
        <source>This tool can&apos;t edit a selection</source>
        <translation>Этот инструмент не редактирует выделенную область</translation>
    </message>
    <message>
        <source>Can&apos;t changing empty selection</source>
        <translation>Нельзя изменить пустую выделенную область</translation>
    </message>
    <message>
        <source>Can&apos;t changing locked selection</source>
        <translation>Нельзя изменить закреплённую выделенную область</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Не выбран ни один слой</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Выбрано несколько слоёв</translation>
    </message>
    <message>
        <source>Artistic tools can&apos;t work on mask</source>
        <translation>Художественные инструменты не работают с маской</translation>
    </message>
    <message>
        <source>Layer data has non-artistic type</source>
        <translation>Выберите художественный слой, чтобы использовать художественные инструменты!</translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Непрозрачность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Непрозрачность штрихов карандаша относительно цвета фона. Чем меньше значение, тем бледнее штрихи.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>ColorBrush</comment>
        <translation>Размер, пикс.</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Наибольшая ширина линии, проводимой кистью.</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>ColorBrush</comment>
        <translation>Жёсткость, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размытость краёв инструмента. Чем больше значение, тем жёстче край кисти.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>ColorBrush</comment>
        <translation>Интервал, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Интервал&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Расстояние между элементами проводимой линии. При увеличении параметра линия состоит из цепочки кругов.</translation>
    </message>
    <message>
        <source>ColorBrush_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Непрозрачность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Непрозрачность мазков кисти относительно цвета фона. Чем меньше значение, тем бледнее мазки.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Eraser</comment>
        <translation>Размер, пикс.</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Наибольшая ширина прозрачной линии, которую оставляет ластик (в пикселях).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Eraser</comment>
        <translation>Жёсткость, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размытость краёв инструмента. Чем больше значение, тем жёстче край кисти.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Eraser</comment>
        <translation>Интервал, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Интервал&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Распределение элементов, из которых состоит прозрачная линия. При увеличении параметра линия состоит из цепочки кругов.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение, тем прозрачнее линия, которую оставляет инструмент.</translation>
    </message>
    <message>
        <source>Strength Fade, steps</source>
        <comment>Common</comment>
        <translation>Затухание нажима</translation>
    </message>
    <message>
        <source>All_HINT_FadeStrength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Затухание силы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Число шагов, за которые сила мазка сходит на нет; 0 — без затухания.</translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Непрозрачность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Проницаемость мазков относительно цвета фона. Параметр задаёт непрозрачность наносимой краски: при малых значениях цвет капель светлее и сильнее смешивается с цветом фона.</translation>
    </message>
    <message>
        <source>Drop Density</source>
        <comment>SprayTool</comment>
        <translation>Плотность капель</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Плотность капель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Количество точек в мазке. При больших значениях распыление гуще. </translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>SprayTool</comment>
        <translation>Размер капель</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер капель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Диаметр отдельных капель. Крупные капли сливаются в неровную линию с шероховатыми краями. </translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>SprayTool</comment>
        <translation>Интенсивность</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Интенсивность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Интенсивность цвета капель в одном мазке. По мере распыления капли всё сильнее взаимодействуют друг с другом. Чем меньше значение, тем бледнее краска.</translation>
    </message>
    <message>
        <source>Color Sampling</source>
        <comment>Eraser</comment>
        <translation>Выбор цвета</translation>
    </message>
    <message>
        <source>Eraser_HINT_Sampling</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Выбор цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если флажок снят, инструмент стирает пиксели любого цвета. Установите его, чтобы стирать только определённые цвета фона: при щелчке ластик берёт образец цвета и стирает его.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <comment>Eraser</comment>
        <translation>Допуск</translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Допуск&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сужает или расширяет стираемую область. При малых значениях инструмент стирает цвета, близкие к пикселю под щелчком. Чем больше значение, тем шире диапазон стираемых цветов.</translation>
    </message>
    <message>
        <source>Opacity, %</source>
        <comment>Common</comment>
        <translation>Непрозрачность, %</translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Непрозрачность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Непрозрачность мазков относительно цвета фона. Параметр задаёт непрозрачность цвета, которым проводится линия: при малых значениях линия бледнее и сильнее смешивается с цветом фона.</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Заливка, %</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Заливка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Плотность краски в одном мазке. При наложении мазков друг на друга краска становится плотнее. При малых значениях цвет мазков слабее. При 100% кисть рисует полной плотностью выбранного цвета.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Common</comment>
        <translation>Интервал, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Интервал&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Распределение элементов, из которых состоит проводимая линия. При увеличении параметра линия состоит из цепочки кругов.</translation>
    </message>
    <message>
        <source>Aspect, %</source>
        <comment>Common</comment>
        <translation>Форма, %</translation>
    </message>
    <message>
        <source>All_HINT_Aspect</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Форма&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сплющенность отпечатка кисти. При 1 инструмент сжат в линию, при 100 это круг, при промежуточных значениях — эллипс.</translation>
    </message>
    <message>
        <source>Angle, degree</source>
        <comment>Common</comment>
        <translation>Угол, °</translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Угол&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Угол поворота кисти (в градусах, 0–180).</translation>
    </message>
    <message>
        <source>Is Ellipse</source>
        <comment>Common</comment>
        <translation>Круглая кисть</translation>
    </message>
    <message>
        <source>All_HINT_Ellipse</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Эллипс&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Отпечаток кисти — эллипс, а не круг.</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Common</comment>
        <translation>Шум</translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Шум&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр добавляет шум к кисти с мягким краем. При малой &lt;b&gt;Жёсткости&lt;/b&gt; и большом &lt;b&gt;Интервале&lt;/b&gt; шума больше</translation>
    </message>
    <message>
        <source>Auto Repeat</source>
        <comment>Common</comment>
        <translation>Автоповтор</translation>
    </message>
    <message>
        <source>All_HINT_AutoRepeate</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Автоповтор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Пока кнопка удерживается на месте, кисть продолжает рисовать в той же точке.</translation>
    </message>
    <message>
        <source>Opacity Fade, steps</source>
        <comment>Common</comment>
        <translation>Затухание непрозрачности</translation>
    </message>
    <message>
        <source>All_HINT_FadeOpacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Затухание непрозрачности&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Число шагов, за которые непрозрачность мазка сходит на нет; 0 — без затухания.</translation>
    </message>
    <message>
        <source>Fill Fade, steps</source>
        <comment>Common</comment>
        <translation>Затухание заливки</translation>
    </message>
    <message>
        <source>All_HINT_FadeFill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Затухание заливки&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Число шагов, за которые заливка мазка сходит на нет; 0 — без затухания.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HistoryBrush</comment>
        <translation>Размер, пикс.</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Наибольшая ширина линии, проводимой кистью (в пикселях).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>HistoryBrush</comment>
        <translation>Жёсткость, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размытость краёв инструмента. Чем больше значение, тем жёстче край кисти.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Степень возврата к исходному состоянию. При малых значениях восстановление слабее и сильнее смешивается с эффектом; при 100% исходное изображение восстанавливается полнее.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>CloneStamp</comment>
        <translation>Размер, пикс.</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Диаметр источника клонирования (в пикселях).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>CloneStamp</comment>
        <translation>Жёсткость, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размытость краёв фрагмента. Чем больше значение, тем меньше край фрагмента смешивается с фоном.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Непрозрачность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Непрозрачность фрагмента относительно фона. Чем меньше значение, тем бледнее фрагмент.</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>CloneStamp</comment>
        <translation>Выравнивание</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Выравнивание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если флажок установлен, создаётся один клон по данным вокруг выбранного источника: при каждом нажатии левой кнопки клон берётся из соответствующей области. 
&lt;br&gt;Если флажок снят, при каждом отпускании кнопки курсор возвращается к той же области источника.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HealingBrush</comment>
        <translation>Размер, пикс.</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HealingBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Диаметр источника клонирования (в пикселях).</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>HealingBrush</comment>
        <translation>Выравнивание</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Выравнивание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если флажок установлен, создаётся один клон по данным вокруг выбранного источника: при каждом нажатии левой кнопки клон берётся из соответствующей области. 
&lt;br&gt;Если флажок снят, при каждом отпускании кнопки курсор возвращается к той же области источника.</translation>
    </message>
    <message>
        <source>Horizontal Flip</source>
        <comment>CloneStamp</comment>
        <translation>Отразить по горизонтали</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipHor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Отразить по горизонтали&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Флажок зеркально отражает клон относительно вертикальной оси, меняя местами левую и правую стороны.</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <comment>CloneStamp</comment>
        <translation>Отразить по вертикали</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipVert</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Отразить по вертикали&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Флажок переворачивает клон сверху вниз.</translation>
    </message>
    <message>
        <source>Scaling, %</source>
        <comment>CloneStamp</comment>
        <translation>Масштаб, %</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Scaling</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Масштаб&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размер клона относительно исходного фрагмента.</translation>
    </message>
    <message>
        <source>Artistic Cloning</source>
        <comment>HealingBrush</comment>
        <translation>Худож. клонирование</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Artistic</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Художественное клонирование (режим ХК)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Флажок временно отключает подгонку клона к фону. Полезно при клонировании из большого изображения или при сборке клона из разных частей изображения. Чтобы удалить часть клона, нажмите &lt;b&gt;Ctrl&lt;/b&gt; в Windows, &lt;b&gt;Cmd&lt;/b&gt; на Macintosh. 
Клон обрабатывается автоматически, когда флажок снят.</translation>
    </message>
    <message>
        <source>Select an image source: hold down the Alt-key and then click on the area.</source>
        <translation>Выберите источник: удерживая клавишу Alt, щёлкните по области.</translation>
    </message>
    <message>
        <source>Source data has been moved, deleted or resized
(needs mark the reference point again).</source>
        <translation>Данные источника изменены или удалены. Выберите новую опорную точку!</translation>
    </message>
    <message>
        <source>Source and current data have different color mode.</source>
        <translation>Разные цветовые режимы.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Новая</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Вычесть</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Пересечь</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Новая&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;При создании новой выделенной области прежняя исчезает.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Добавить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выделенная область увеличивается на новые фрагменты.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вычесть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот режим удаляет часть выделенной области.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пересечь&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот режим оставляет только общую часть выделенных областей.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Тени</translation>
    </message>
    <message>
        <source>Midtones</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Средние тона</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Света</translation>
    </message>
    <message>
        <source>Range:</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Диапазон:</translation>
    </message>
    <message>
        <source>Saturate</source>
        <comment>SpongeTool</comment>
        <translation>Повысить насыщенность</translation>
    </message>
    <message>
        <source>Desaturate</source>
        <comment>SpongeTool</comment>
        <translation>Понизить насыщенность</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>SpongeTool</comment>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько кисть осветляет изображение за один мазок.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько кисть затемняет изображение за один мазок.</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько кисть изменяет насыщенность за один мазок.</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Диапазон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Тона, которые осветляет кисть: тени, средние тона или света.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Диапазон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Тона, которые затемняет кисть: тени, средние тона или света.</translation>
    </message>
    <message>
        <source>To change its transparency, duplicate the layer: the copy can be unlocked.</source>
        <translation>Чтобы изменить прозрачность, дублируйте слой: копию можно открепить.</translation>
    </message>
    <message>
        <source>There are no suitable layers for moving</source>
        <translation>Нет слоёв, которые можно переместить</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Растушёвка</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>От центра</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Стиль</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Заданные пропорции</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Заданный размер</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty selection</source>
        <translation>Пустое выделение нельзя трансформировать.</translation>
    </message>
    <message>
        <source>Can&apos;t transform locked selection</source>
        <translation>Закреплённое выделение нельзя трансформировать. Снимите закрепление.</translation>
    </message>
    <message>
        <source>Invalid transform image mode</source>
        <translation>Изображение целиком можно только повернуть или отразить.</translation>
    </message>
    <message>
        <source>Layer move locked</source>
        <translation>Перемещение слоя закреплено! Чтобы трансформировать слой, снимите закрепление.</translation>
    </message>
    <message>
        <source>Group contains locked layer</source>
        <translation>Группа содержит закреплённый слой.</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty layer</source>
        <translation>Пустой слой нельзя трансформировать.</translation>
    </message>
    <message>
        <source>Layer mask move locked</source>
        <translation>Маску слоя нельзя переместить: у слоя нет маски или его перемещение закреплено.</translation>
    </message>
    <message>
        <source>There are no suitable layers for transform</source>
        <translation>Ни один из выбранных слоёв нельзя трансформировать.</translation>
    </message>
</context>
<context>
    <name>BrushesArtistic</name>
    <message>
        <source>Drop Density</source>
        <comment>OilGun</comment>
        <translation>Плотность капель</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropDensity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Плотность капель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Плотность капель на всей площади мазка. При больших значениях разбрызгивается больше капель.</translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>OilGun</comment>
        <translation>Размер капель</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер капель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Диаметр отдельных капель. Крупные капли сливаются в неровную линию с шероховатыми краями.</translation>
    </message>
    <message>
        <source>Relief, %</source>
        <comment>Common</comment>
        <translation>Рельеф, %</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Заливка, %</translation>
    </message>
    <message>
        <source>All_HINT_Relief</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Рельеф&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выраженность следа щетины и рельефа краски.</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Заливка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Плотность краски в одном мазке. При малых значениях мазок ложится тоньше.</translation>
    </message>
    <message>
        <source>Paint Reserve, %</source>
        <comment>Common</comment>
        <translation>Запас краски, %</translation>
    </message>
    <message>
        <source>All_HINT_PaintReserve</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Запас краски&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Длина мазка до того, как кончится краска. Дальше кисть оставляет рельефный блёклый след.</translation>
    </message>
    <message>
        <source>Color Mixing</source>
        <comment>Common</comment>
        <translation>Смешивание цветов</translation>
    </message>
    <message>
        <source>All_HINT_ColorMixing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Смешивание цветов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если флажок установлен, мазки влажные и смешиваются с влажной краской, которую пересекают. Если снят, краска высыхает и не смешивается.</translation>
    </message>
    <message>
        <source>Pen Tilt, %</source>
        <comment>Common</comment>
        <translation>Наклон, %</translation>
    </message>
    <message>
        <source>All_HINT_Tilting</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Наклон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Наклон карандаша: один край линии слабее другого.</translation>
    </message>
    <message>
        <source>Granularity, %</source>
        <comment>Common</comment>
        <translation>Зернистость, %</translation>
    </message>
    <message>
        <source>All_HINT_Granular</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Зернистость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Зернистый шум в линии; сильнее всего заметен при малой заливке.</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Red</source>
        <translation>Красный</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Зелёный</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Синий</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Пурпурный</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Жёлтый</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Яркость</translation>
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
        <translation>Альфа</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Маска</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Выделение</translation>
    </message>
</context>
<context>
    <name>ChannelsComponent</name>
    <message>
        <source>Clear Alpha</source>
        <translation>Очистить альфу</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Отменить выделение</translation>
    </message>
    <message>
        <source>Inverse Selection</source>
        <translation>Инвертировать выделение</translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation>Удалить маску</translation>
    </message>
    <message>
        <source>Apply Mask</source>
        <translation>Применить маску</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Добавить маску к выделению</translation>
    </message>
    <message>
        <source>Exclude Mask form Selection</source>
        <translation>Вычесть маску из выделения</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Пересечь маску с выделением</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Выделение в маску (показать)</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Выделение в маску (скрыть)</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Добавить альфу к выделению</translation>
    </message>
    <message>
        <source>Exclude Alpha form Selection</source>
        <translation>Вычесть альфу из выделения</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Пересечь альфу с выделением</translation>
    </message>
    <message>
        <source>HINT_DrawDirect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Оттенки серого&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawDirect3Map</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Тримап&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Тримап — изображение в оттенках серого, в котором всего три цвета (чёрный — прозрачно, серый — полупрозрачно, белый — непрозрачно).</translation>
    </message>
    <message>
        <source>HINT_DrawMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Красная подсветка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawInvertedQuickMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Инвертированный красный&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnBack</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;На чёрном фоне&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnWhite</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;На белом фоне&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Draw Direct</source>
        <translation>Оттенки серого</translation>
    </message>
    <message>
        <source>Draw Direct 3 Map</source>
        <translation>Тримап</translation>
    </message>
    <message>
        <source>Draw Mask</source>
        <translation>Красная подсветка</translation>
    </message>
    <message>
        <source>Draw Inverted Mask</source>
        <translation>Инвертированный красный</translation>
    </message>
    <message>
        <source>Draw On Back</source>
        <translation>На чёрном фоне</translation>
    </message>
    <message>
        <source>Draw On White</source>
        <translation>На белом фоне</translation>
    </message>
    <message>
        <source>Channel Visiblility</source>
        <translation>Видимость канала</translation>
    </message>
    <message>
        <source>HINT_ChannelVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Видимость канала&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Индикатор видимости скрывает или показывает канал.</translation>
    </message>
    <message>
        <source>Channel Draw Mode</source>
        <translation>Режим показа канала</translation>
    </message>
    <message>
        <source>HINT_ChannelDrawMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим показа альфа-канала&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Режим показа альфа-канала выбирается во всплывающем меню.</translation>
    </message>
    <message>
        <source>Channel Thumbnail</source>
        <translation>Миниатюра канала</translation>
    </message>
    <message>
        <source>HINT_ChannelThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Миниатюра канала&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Слева от имени канала находятся индикатор видимости и миниатюра, показывающая все изменения этого канала. </translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Имя канала</translation>
    </message>
    <message>
        <source>HINT_ChannelName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Имя канала&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Имя канала. Щёлкните по нему, чтобы редактировать только этот канал.</translation>
    </message>
</context>
<context>
    <name>ColorComponentMenu</name>
    <message>
        <source>Grayscale</source>
        <translation>Оттенки серого</translation>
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
        <translation>Выбор цвета</translation>
    </message>
    <message>
        <source>Web Colors #</source>
        <translation>Веб-цвета #</translation>
    </message>
    <message>
        <source>Custom colors</source>
        <translation>Свои цвета</translation>
    </message>
    <message>
        <source>Add to Custom Colors</source>
        <translation>Добавить в свои цвета</translation>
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
        <translation>Серый</translation>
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
        <translation>Общие</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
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
        <translation>Наложение, если</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Этот слой</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Нижележащий слой</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Затухание</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Замена тёмным</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Умножение</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Затемнение основы</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Замена светлым</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Осветление основы</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Линейный осветлитель</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Перекрытие</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Мягкий свет</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Жёсткий свет</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Разница</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Исключение</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Вычитание</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Разделить</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Загрузить изображение из файла</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Загрузить изображение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Загружает изображение из файла.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Сохранить результат в файл</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохранить изображение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет итоговое изображение в файл.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Напечатать результат</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Печать&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Печатает итоговое изображение.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Справка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Открывает страницы справки программы. Нажмите &lt;b&gt;F1&lt;/b&gt;, чтобы быстро открыть их.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;О программе&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает название, версию и разработчика программы.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Применить результат к изображению</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Применить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Применяет результат к изображению основного приложения и закрывает окно. Нажмите &lt;b&gt;Ctrl+S&lt;/b&gt;, чтобы быстро применить.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Настройки&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Открывает настройки программы: язык, стиль, масштаб интерфейса, подсказки и горячие клавиши.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Выполнить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Запускает обработку.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Отменить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Отменяет последнее изменение. Нажмите &lt;b&gt;Ctrl+Z&lt;/b&gt;, чтобы быстро отменить.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Повторить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повторяет отменённое изменение. Нажмите &lt;b&gt;Ctrl+Y&lt;/b&gt;, чтобы быстро повторить.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пакетная обработка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Обрабатывает несколько файлов сразу.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Поделиться</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Поделиться&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Публикует изображение в веб-сервисе.</translation>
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
        <translation>Пропорции</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Обрезать</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Сверху</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Слева</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Снизу</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Справа</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Цвет экрана</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Цвет шрифта</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Непрозрачность:</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Без ограничений</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Заказной</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Исходный</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Слой %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation> Удалить группу «%1» вместе с содержимым или только группу?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Группу и содержимое</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Только группу</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Контрольная точка %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>копия</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Выделение %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Группа %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Заказной</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Несовместимое цветовое пространство</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Имя набора «%1» зарезервировано</translation>
    </message>
    <message>
        <source>Crop the image?</source>
        <translation>Кадрировать изображение?</translation>
    </message>
    <message>
        <source>Delete Cropped Area</source>
        <translation>Удалить обрезанную область</translation>
    </message>
    <message>
        <source>Hide Cropped Area</source>
        <translation>Скрыть обрезанную область</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Рабочая область не задана</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Рабочая область в транзакции</translation>
    </message>
    <message>
        <source>Shape Transform</source>
        <translation>Трансформирование фигуры</translation>
    </message>
    <message>
        <source>Selection bound box doesn&apos;t contain any pixels</source>
        <translation>Рамка выделения не содержит ни одного пикселя</translation>
    </message>
    <message>
        <source>Text Layer is empty</source>
        <translation>Текстовый слой пуст</translation>
    </message>
    <message>
        <source>Convert to Free Text</source>
        <translation>Преобразовать в свободный текст</translation>
    </message>
    <message>
        <source>Convert to Paragraph Text</source>
        <translation>Преобразовать в текст абзаца</translation>
    </message>
    <message>
        <source>Apply the transformation?</source>
        <translation>Применить трансформирование?</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>Trim Alpha</source>
        <translation>По прозрачности</translation>
    </message>
    <message>
        <source>Trim Selection</source>
        <translation>По выделению</translation>
    </message>
    <message>
        <source>Top Left Color</source>
        <translation>Цвет левого верхнего пикселя</translation>
    </message>
    <message>
        <source>Right Bottom Color</source>
        <translation>Цвет правого нижнего пикселя</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Удалить пользовательский набор</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Сохранить пользовательский набор</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Отменить сохранение пользовательского набора</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Рамка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент обрезает части изображения, чтобы убрать лишнее, улучшить композицию или сделать из прямоугольника квадрат и обратно.</translation>
    </message>
    <message>
        <source>HINT_TextTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Текст &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Текст добавляется либо блоком в ограничивающей рамке, либо свободной строкой.</translation>
    </message>
    <message>
        <source>HINT_Transform</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Трансформирование&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Масштабирует, поворачивает, наклоняет или перемещает активный слой или выделение. Тяните маркеры или вводите значения на верхней панели; нажмите &lt;b&gt;Enter&lt;/b&gt;, чтобы применить, или &lt;b&gt;Esc&lt;/b&gt;, чтобы отменить.</translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Художественный распылитель (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Распыляет краску не сплошной линией, а рельефными каплями вдоль мазка.</translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Художественный ластик (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Стирает на выбранном художественном слое: меняет прозрачность пикселей и убирает рельеф краски.</translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Мел (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рисует мягкие фактурные линии с пористыми краями.</translation>
    </message>
    <message>
        <source>HINT_ArtBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Масляная кисть (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рисует рельефные мазки. Щетинки несут свою краску, высыхают вдоль мазка и подхватывают влажную краску на пути.</translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Валик (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Оставляет плоские пористые мазки, плотность которых меняется вдоль линии.</translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Фломастер (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рисует гладкие полупрозрачные линии непрерывно текущей краской.</translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Художественный карандаш (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рисует линии с чёткими границами и наносит тушь без рельефа.</translation>
    </message>
    <message>
        <source>HINT_Eyedropper</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пипетка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Пипетка берёт цвет с изображения, и он становится основным цветом палитры &lt;b&gt;Цвет&lt;/b&gt;. Если вести пипетку с нажатой клавишей &lt;b&gt;Shift&lt;/b&gt;, берётся средний цвет всех пикселей на пути курсора. Нажмите &lt;b&gt;I&lt;/b&gt; для быстрого выбора. </translation>
    </message>
    <message>
        <source>HINT_BlurTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент смягчает изображение там, где вы рисуете. Для быстрого выбора и переключения между &lt;b&gt;Размытием&lt;/b&gt;, &lt;b&gt;Резкостью&lt;/b&gt; и &lt;b&gt;Пальцем&lt;/b&gt; нажмите &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SharpenTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Резкость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент делает детали изображения резче там, где вы рисуете. Для быстрого выбора и переключения между &lt;b&gt;Размытием&lt;/b&gt;, &lt;b&gt;Резкостью&lt;/b&gt; и &lt;b&gt;Пальцем&lt;/b&gt; нажмите &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_DodgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Осветлитель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент осветляет изображение там, где вы рисуете. Для быстрого выбора и переключения между &lt;b&gt;Осветлителем&lt;/b&gt;, &lt;b&gt;Затемнителем&lt;/b&gt; и &lt;b&gt;Губкой&lt;/b&gt; нажмите &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_BurnTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Затемнитель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент затемняет изображение там, где вы рисуете. Для быстрого выбора и переключения между &lt;b&gt;Осветлителем&lt;/b&gt;, &lt;b&gt;Затемнителем&lt;/b&gt; и &lt;b&gt;Губкой&lt;/b&gt; нажмите &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SpongeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Губка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент повышает или понижает насыщенность цвета там, где вы рисуете. Для быстрого выбора и переключения между &lt;b&gt;Осветлителем&lt;/b&gt;, &lt;b&gt;Затемнителем&lt;/b&gt; и &lt;b&gt;Губкой&lt;/b&gt; нажмите &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SmudgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Палец&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент смешивает цвета, сдвигая пиксели, как палец, проведённый по свежей краске. Для быстрого выбора и переключения между &lt;b&gt;Размытием&lt;/b&gt;, &lt;b&gt;Резкостью&lt;/b&gt; и &lt;b&gt;Пальцем&lt;/b&gt; нажмите &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_ColorPencil</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Карандаш &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент рисует произвольные линии с жёсткими краями. Нажмите &lt;b&gt;P&lt;/b&gt; для быстрого выбора. </translation>
    </message>
    <message>
        <source>HINT_ColorBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Кисть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кисть рисует произвольные линии с мягкими краями. Нажмите &lt;b&gt;B&lt;/b&gt; для быстрого выбора. </translation>
    </message>
    <message>
        <source>HINT_Eraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ластик&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ластик меняет прозрачность изображения. При сохранении не выбирайте форматы без прозрачности (например, JPEG): прозрачные области станут белыми. Нажмите &lt;b&gt;E&lt;/b&gt; для быстрого выбора инструмента и переключения между &lt;b&gt;Ластиком&lt;/b&gt; и &lt;b&gt;Архивной кистью&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SprayTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt; Распылитель &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент имитирует распыление краски на изображение. Краска ложится не сплошным слоем, а каплями, рассеянными вдоль мазка. Нажмите &lt;b&gt;A&lt;/b&gt; для быстрого выбора. </translation>
    </message>
    <message>
        <source>HINT_MoveTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Перемещение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент перемещает активные слои, выделенные пиксели и направляющие. Нажмите &lt;b&gt;M&lt;/b&gt; для быстрого выбора.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Рука&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Тяните изображение, чтобы увидеть другие его части. Двойной щелчок по кнопке инструмента вписывает изображение в окно. Нажмите &lt;b&gt;Alt+H&lt;/b&gt; для быстрого выбора; удерживайте &lt;b&gt;Пробел&lt;/b&gt;, чтобы пользоваться им, пока активен другой инструмент.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Масштаб&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щелчок по изображению увеличивает масштаб, щелчок с Alt — уменьшает. Двойной щелчок по кнопке инструмента показывает изображение в 100%. Нажмите &lt;b&gt;Z&lt;/b&gt; для быстрого выбора.</translation>
    </message>
    <message>
        <source>HINT_HistoryBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Архивная кисть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кисть возвращает область изображения в исходное состояние.</translation>
    </message>
    <message>
        <source>HINT_CloneStamp</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Штамп&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент клонирует часть изображения, сохраняя палитру, тени, фактуру, освещение и другие свойства клонируемой части. Нажмите &lt;b&gt;S&lt;/b&gt; для быстрого выбора. &lt;br&gt;Чтобы задать источник, удерживайте клавишу &lt;b&gt;Alt&lt;/b&gt; в Windows, &lt;b&gt;Option&lt;/b&gt; на Macintosh и щёлкните по клонируемой области.  </translation>
    </message>
    <message>
        <source>HINT_VelantheBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Velanthe Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент копирует фрагмент изображения, подгоняя клон под палитру, тон, фактуру и т. д. нового фона. Нажмите &lt;b&gt;H&lt;/b&gt; для быстрого выбора. &lt;br&gt;Чтобы задать источник, удерживайте клавишу &lt;b&gt;Alt&lt;/b&gt; в Windows, &lt;b&gt;Option&lt;/b&gt; на Macintosh и щёлкните по клонируемой области. </translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Прямоугольная область&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент выделяет прямоугольные и квадратные области. Протяните левой кнопкой мыши по нужной области.</translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Овальная область&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент выделяет эллиптические и круглые области. Протяните левой кнопкой мыши по нужной области.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Лассо&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Инструмент создаёт произвольные выделения. Обведите объект линией выделения. Когда вы отпустите левую кнопку, контур замкнётся: последняя точка соединится с первой.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Прямолинейное лассо&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Инструмент создаёт выделение из прямых отрезков. Ведите курсор и щёлкайте в каждой точке: программа сама проведёт прямую между двумя точками. Чтобы замкнуть контур, подведите курсор к первой точке или дважды щёлкните в последней.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Read error!</source>
        <translation>Ошибка чтения!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Ошибка позиционирования!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Ошибка записи!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Файл повреждён!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Цветовое пространство не поддерживается!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Отменено пользователем</translation>
    </message>
    <message>
        <source>The camera colour matrix is missing</source>
        <translation>Отсутствует цветовая матрица камеры</translation>
    </message>
    <message>
        <source>The colour filter pattern of the raw data is not supported</source>
        <translation>Шаблон цветового фильтра необработанных данных не поддерживается</translation>
    </message>
    <message>
        <source>The pixel aspect of the raw image is out of range</source>
        <translation>Соотношение сторон пикселя необработанного изображения вне допустимого диапазона</translation>
    </message>
    <message>
        <source>The white level of the raw data is out of range</source>
        <translation>Уровень белого необработанных данных вне допустимого диапазона</translation>
    </message>
    <message>
        <source>The tone curve of the camera is not valid</source>
        <translation>Тоновая кривая камеры недопустима</translation>
    </message>
    <message>
        <source>The raw data has too few black levels</source>
        <translation>В необработанных данных слишком мало уровней чёрного</translation>
    </message>
    <message>
        <source>The linearization table is empty</source>
        <translation>Таблица линеаризации пуста</translation>
    </message>
    <message>
        <source>The tone curve is empty</source>
        <translation>Тоновая кривая пуста</translation>
    </message>
    <message>
        <source>The raw image lacks the channels of its colour matrix</source>
        <translation>В необработанном изображении нет каналов его цветовой матрицы</translation>
    </message>
    <message>
        <source>The colour matrix does not fit the raw image</source>
        <translation>Цветовая матрица не подходит к необработанному изображению</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Сжатие не поддерживается: %1</translation>
    </message>
    <message>
        <source>Progressive JPEG compression in TIFF files is not supported</source>
        <translation>Прогрессивное сжатие JPEG в файлах TIFF не поддерживается</translation>
    </message>
    <message>
        <source>Lossless JPEG compression in TIFF files is not supported</source>
        <translation>Сжатие JPEG без потерь в файлах TIFF не поддерживается</translation>
    </message>
    <message>
        <source>Arithmetic-coded JPEG compression in TIFF files is not supported</source>
        <translation>Сжатие JPEG с арифметическим кодированием в файлах TIFF не поддерживается</translation>
    </message>
    <message>
        <source>Hierarchical JPEG compression in TIFF files is not supported</source>
        <translation>Иерархическое сжатие JPEG в файлах TIFF не поддерживается</translation>
    </message>
    <message>
        <source>Unsupported opcode: %1</source>
        <translation>Код операции не поддерживается: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Разрядность не поддерживается!</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Не удаётся создать DngFileStruct!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Неизвестное исключение</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Не удаётся открыть файл</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Неверный формат файла</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Файл последовательный!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>BigTIFF files are not supported</source>
        <translation>Файлы BigTIFF не поддерживаются</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Не удаётся создать JpegFileStruct!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Ошибка CRC!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Недопустимый размер блока!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Чтение за концом файла!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Нет блока «IDAT»!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Нет блока «IEND»!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Ширина изображения равна нулю!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Высота изображения равна нулю!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Недопустимая разрядность!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Недопустимый тип цвета!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Неизвестный метод сжатия!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Неизвестный метод фильтрации!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Неизвестный метод чересстрочности!</translation>
    </message>
    <message>
        <source>Invalid bit depth for the color type!</source>
        <translation>Недопустимая разрядность для этого типа цвета!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Изображение слишком велико!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Недопустимый размер палитры!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Ошибка чтения</translation>
    </message>
    <message>
        <source>Bad image size!</source>
        <translation>Неверный размер изображения!</translation>
    </message>
    <message>
        <source>Too many layers!</source>
        <translation>Слишком много слоёв!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Не удаётся создать PsdFileStruct!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Неверный тег!</translation>
    </message>
    <message>
        <source>Can not create %1!</source>
        <translation>Не удаётся создать %1!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Неверный тег TIFF!</translation>
    </message>
    <message>
        <source>Exif</source>
        <translation>Exif</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Не удаётся создать TiffFileStruct!</translation>
    </message>
    <message>
        <source>Image too large</source>
        <translation>Изображение слишком велико</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, which TIFF cannot hold</source>
        <translation>Файл превысил бы 4 ГиБ, а TIFF столько не вмещает</translation>
    </message>
    <message>
        <source>The transparency was composited onto white.</source>
        <translation>Прозрачность наложена на белый фон.</translation>
    </message>
    <message>
        <source>%1-bit JPEG is not supported</source>
        <translation>JPEG с %1 бит не поддерживается</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Недостаточно памяти</translation>
    </message>
    <message>
        <source>Lossless JPEG is not supported</source>
        <translation>JPEG без потерь не поддерживается</translation>
    </message>
    <message>
        <source>Hierarchical JPEG is not supported</source>
        <translation>Иерархический JPEG не поддерживается</translation>
    </message>
    <message>
        <source>neither a regular file, a character device nor a FIFO</source>
        <translation>не обычный файл, не символьное устройство и не FIFO</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than its data can back</source>
        <translation>В файле JPEG больше проходов, чем могут обеспечить его данные</translation>
    </message>
    <message>
        <source>Comments past the first %1 were left out (%2 more)</source>
        <translation>Комментарии после первых %1 пропущены (ещё %2)</translation>
    </message>
    <message>
        <source>The extended XMP data were left out</source>
        <translation>Расширенные данные XMP пропущены</translation>
    </message>
    <message>
        <source>Metadata of tags this program does not know was left out: %1</source>
        <translation>Метаданные тегов, неизвестных этой программе, пропущены: %1</translation>
    </message>
    <message>
        <source>The camera&apos;s maker note was left out: its offsets point into the camera&apos;s own file</source>
        <translation>Заметка производителя камеры пропущена: её смещения указывают в собственный файл камеры</translation>
    </message>
    <message>
        <source>Metadata that EXIF has no place for was left out: %1</source>
        <translation>Метаданные, для которых нет места в EXIF, пропущены: %1</translation>
    </message>
    <message>
        <source>Metadata that this writer does not write into PNG files was left out: %1</source>
        <translation>Метаданные, которые эта программа не записывает в файлы PNG, пропущены: %1</translation>
    </message>
    <message>
        <source>The blending ranges of single channels of the layer &quot;%1&quot; were left out.</source>
        <translation>Диапазоны наложения отдельных каналов слоя &quot;%1&quot; были опущены.</translation>
    </message>
    <message>
        <source>The vector mask of the layer &quot;%1&quot; was left out.</source>
        <translation>Векторная маска слоя &quot;%1&quot; была опущена.</translation>
    </message>
    <message>
        <source>The damaged text of the text layer &quot;%1&quot; was left out.</source>
        <translation>Повреждённый текст текстового слоя &quot;%1&quot; пропущен.</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than the %1 it may have</source>
        <translation>В файле JPEG больше проходов, чем допустимые %1</translation>
    </message>
    <message>
        <source>%1 files hold at most %2 pixels a side</source>
        <translation>Файлы %1 вмещают не более %2 пикселей по стороне</translation>
    </message>
    <message>
        <source>PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000</source>
        <translation>Файлы PSD вмещают не более 30 000 пикселей по стороне; файлы PSB — до 300 000</translation>
    </message>
    <message>
        <source>The sensor data are missing: %1 bytes for %2 x %3 samples</source>
        <translation>Данные сенсора отсутствуют: %1 байт на %2 x %3 отсчётов</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; block of the layer &quot;%2&quot; was skipped.</source>
        <translation>Повреждённый блок &apos;%1&apos; слоя &quot;%2&quot; пропущен.</translation>
    </message>
    <message>
        <source>Metadata too large for a JPEG segment was left out: %1</source>
        <translation>Метаданные, слишком большие для сегмента JPEG, пропущены: %1</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Миниатюра</translation>
    </message>
    <message>
        <source>The colour profile is larger than a JPEG file holds and was left out</source>
        <translation>Цветовой профиль больше, чем вмещает файл JPEG, и был пропущен</translation>
    </message>
    <message>
        <source>The colour profile is one of another colour space (%1) than the image&apos;s (%2); it was left out.</source>
        <translation>Цветовой профиль относится к другому цветовому пространству (%1), чем изображение (%2); он пропущен.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit images without alpha: the image is written uncompressed instead</source>
        <translation>Сжатие JPEG допускает только 8-битные изображения без альфы: изображение записывается без сжатия</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; chunk was skipped.</source>
        <translation>Повреждённый блок «%1» пропущен.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit Gray, RGB and CMYK images without alpha: the image was written with Deflate compression instead</source>
        <translation>Сжатие JPEG допускает только 8-битные изображения в градациях серого, RGB и CMYK без альфы: изображение записано со сжатием Deflate</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;История&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Палитра «История» показывает список всех изменений файла. Щелчок по пункту списка возвращает файл в прежнее состояние.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Исходное изображение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Миниатюра исходного изображения. Рядом с миниатюрой показаны сведения о файле: имя, размер (в пикселях), цветовой режим, профиль, дата и время создания.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сведения о файле&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сведения о файле: имя, размер (в пикселях), цветовой режим, профиль и дата создания.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;История изменений&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;История изменений линейна: если вернуться к промежуточному состоянию и выполнить действие, все действия после него в списке будут безвозвратно удалены, кроме контрольных точек (они помещаются в начало списка). Выбор пункта &lt;b&gt;Открыть&lt;/b&gt; возвращает файл в начальное состояние.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Создать новый документ</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Создать контрольную точку</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Удалить состояния</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Свернуть группу</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Отмена/повтор состояния&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка переключает два состояния списка. </translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Выйти из режима&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выход из режима &lt;b&gt;Художественное клонирование&lt;/b&gt; без применения изменений.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Новое изображение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Контрольная точка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Контрольная точка сохраняет текущее состояние изображения без истории его изменений. Чтобы переименовать контрольную точку, дважды щёлкните по её имени, введите новое и нажмите &lt;b&gt;Enter&lt;/b&gt; в Windows, &lt;b&gt;Return&lt;/b&gt; на Mac.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удалить состояния&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка удаляет все состояния ниже выбранного и переносит все контрольные точки в начало списка. Если выбрана контрольная точка, удаляется она.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Свернуть группу&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка объединяет все изменения в одно состояние и удаляет отдельную историю каждого элемента. После этого элементы группы нельзя редактировать по отдельности.</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Новый документ</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Создать снимок</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Свернуть</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>После</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>До</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Effects</source>
        <translation>Эффекты</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Наложение цвета</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Тень</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Внутренняя тень</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Глянец</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Внешнее свечение</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Внутреннее свечение</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Обводка</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Фаска</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Вдавливание</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Слои&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Слои изображения, верхний первым. Щёлкните по слою, чтобы сделать его активным, по глазу — чтобы скрыть или показать его; кнопки под списком добавляют, копируют, группируют и удаляют слои.</translation>
    </message>
    <message>
        <source>Parameters Mode</source>
        <translation>Режим параметров</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Непрозрачность:</translation>
    </message>
    <message>
        <source>Add Effect</source>
        <translation>Добавить эффект</translation>
    </message>
    <message>
        <source>New Mask</source>
        <translation>Новая маска</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Новая группа</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Новый слой</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Удалить состояния</translation>
    </message>
    <message>
        <source>Adjustment Layer</source>
        <translation>Корректирующий слой</translation>
    </message>
    <message>
        <source>Parent lock all</source>
        <translation>Закрепить всё (родитель)</translation>
    </message>
    <message>
        <source>Blending Options...</source>
        <translation>Параметры наложения...</translation>
    </message>
    <message>
        <source>Effect Options...</source>
        <translation>Параметры эффекта...</translation>
    </message>
    <message>
        <source>Delete Effect</source>
        <translation>Удалить эффект</translation>
    </message>
    <message>
        <source>Layer Properties...</source>
        <translation>Свойства слоя...</translation>
    </message>
    <message>
        <source>Duplicate...</source>
        <translation>Дублировать...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Reveal All to Layer Mask</source>
        <translation>Маска: показать всё</translation>
    </message>
    <message>
        <source>Hide All to Layer Mask</source>
        <translation>Маска: скрыть всё</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Маска: показать выделение</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Маска: скрыть выделение</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Включить маску слоя</translation>
    </message>
    <message>
        <source>Delete Layer Mask</source>
        <translation>Удалить маску слоя</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Применить маску слоя</translation>
    </message>
    <message>
        <source>Link Layer Mask</source>
        <translation>Связать маску слоя</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Растрировать слой</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Сгруппировать слои</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Разгруппировать слои</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Объединить слои</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Объединить группу</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Объединить видимые</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Объединить все</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>На передний план</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Переложить вперёд</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Переложить назад</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>На задний план</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Добавить маску к выделению</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Вычесть маску из выделения</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Пересечь маску с выделением</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Добавить альфу к выделению</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Вычесть альфу из выделения</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Пересечь альфу с выделением</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Не закреплён&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В слое ничего не закреплено. Щёлкните по замку, чтобы выбрать, что защитить.</translation>
    </message>
    <message>
        <source>HINT_LockImagePixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Закрепить пиксели&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Пиксели слоя нельзя рисовать и изменять.</translation>
    </message>
    <message>
        <source>HINT_LockTransparentPixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Закрепить прозрачные пиксели&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рисовать можно только на непрозрачных частях слоя; прозрачные пиксели остаются прозрачными.</translation>
    </message>
    <message>
        <source>HINT_LockPosition</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Закрепить положение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Слой нельзя переместить.</translation>
    </message>
    <message>
        <source>HINT_LockAll</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Закрепить всё&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Слой нельзя ни изменить, ни переместить.</translation>
    </message>
    <message>
        <source>Raster Layer</source>
        <translation>Растровый слой</translation>
    </message>
    <message>
        <source>Artistic Layer</source>
        <translation>Художественный слой</translation>
    </message>
    <message>
        <source>Shapes Layer</source>
        <translation>Слой-фигура</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Не закреплён</translation>
    </message>
    <message>
        <source>Lock Image Pixels</source>
        <translation>Закрепить пиксели</translation>
    </message>
    <message>
        <source>Lock Transparent Pixels</source>
        <translation>Закрепить прозрачные пиксели</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Закрепить положение</translation>
    </message>
    <message>
        <source>Lock All</source>
        <translation>Закрепить всё</translation>
    </message>
    <message>
        <source>Layer Visiblility</source>
        <translation>Видимость слоя</translation>
    </message>
    <message>
        <source>Layer Mask linked to layer</source>
        <translation>Маска связана со слоем</translation>
    </message>
    <message>
        <source>%1 parameters</source>
        <translation>%1: параметры</translation>
    </message>
    <message>
        <source>Layer Thumbnail</source>
        <translation>Миниатюра слоя</translation>
    </message>
    <message>
        <source>Layer Mask Thumbnail</source>
        <translation>Миниатюра маски слоя</translation>
    </message>
    <message>
        <source>Layer Name</source>
        <translation>Имя слоя</translation>
    </message>
    <message>
        <source>HINT_LayerVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Видимость слоя&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Значок видимости скрывает или показывает слой.</translation>
    </message>
    <message>
        <source>HINT_Layer Mask linked to layer</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Связь маски&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Пока показана связь, маска перемещается вместе со слоем. Щёлкните по значку, чтобы разорвать или восстановить связь.</translation>
    </message>
    <message>
        <source>HINT_Parameters %1</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;%1: параметры&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы изменить параметры слоя.</translation>
    </message>
    <message>
        <source>HINT_LayerThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Миниатюра слоя&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Содержимое слоя. Щёлкните миниатюру, чтобы редактировать пиксели слоя.</translation>
    </message>
    <message>
        <source>HINT_LayerMaskThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Миниатюра маски слоя&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Маска слоя. Щёлкните, чтобы редактировать маску; Shift-щелчок отключает или включает её.</translation>
    </message>
    <message>
        <source>HINT_LayerName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Имя слоя&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Дважды щёлкните имя, чтобы переименовать слой.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Домашняя страница %1...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Вписать изображение</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Навигатор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рамка показывает часть изображения, видимую в окне изображения. Тяните рамку, чтобы перемещаться по изображению; ползунок, кнопки и поле масштаба меняют масштаб.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Навигатор</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Уменьшить масштаб</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Увеличить масштаб</translation>
    </message>
</context>
<context>
    <name>Nemro::Document::LayerEffectPanel</name>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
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
        <translation>Пожалуйста, пришлите нам файл журнала «NEMRO.log» по адресу %1</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Не удаётся инициализировать аппаратное ускорение:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Графический 3D-ускоритель не найден.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Видеокарта &lt;%1&gt; не поддерживает необходимые возможности:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Слишком малый размер текстуры: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Недостаточно стадий смешивания: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Неподдерживаемый формат текстуры: %1
</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Опубликовать в %1</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::DropboxPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Публикация в %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Подготовка изображения...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Нажмите «Войти», чтобы войти в %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Произошла ошибка!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Соединение...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Папка загрузки</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Изображение опубликовано. Нажмите «Показать», чтобы посмотреть</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Вы вошли как </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FacebookPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Публикация в %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Выберите альбом:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Опубликовать от имени </translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Подготовка изображения...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Нажмите «Войти», чтобы войти в %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Произошла ошибка!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Соединение...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Напишите что-нибудь:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Программе нужен доступ к вашим фотоальбомам и разрешение на публикацию, чтобы загружать фотографии от вашего имени</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Изображение опубликовано. Нажмите «Показать», чтобы посмотреть</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Вы вошли как </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FlickrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Публикация в %1</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Этот продукт использует API Flickr, но не одобрен и не сертифицирован Flickr.</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Подготовка изображения...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Нажмите «Войти», чтобы войти в %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Произошла ошибка!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Соединение...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Напишите что-нибудь:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Изображение опубликовано. Нажмите «Показать», чтобы посмотреть</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Вы вошли как </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PicasaPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Публикация в %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Выберите альбом:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Подготовка изображения...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Нажмите «Войти», чтобы войти в %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Произошла ошибка!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Напишите что-нибудь:</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Создание нового альбома...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Изображение опубликовано. Нажмите «Показать», чтобы посмотреть</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Соединение...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Вы вошли как </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PublishDialog</name>
    <message>
        <source>Made with </source>
        <translation>Сделано в </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
    <message>
        <source>%1 is not configured: its addresses and client id go in the group &quot;Endpoints/%1&quot; of %2.</source>
        <translation>%1 не настроен: его адреса и идентификатор клиента указываются в группе «Endpoints/%1» файла %2.</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TumblrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Публикация в %1</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Выберите блог:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Подготовка изображения...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Нажмите «Войти», чтобы войти в %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Произошла ошибка!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Напишите что-нибудь:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Изображение опубликовано. Нажмите «Показать», чтобы посмотреть</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Соединение...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Вы вошли как </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TwitterPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Публикация в %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Подготовка изображения...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Нажмите «Войти», чтобы войти в %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Произошла ошибка!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Напишите что-нибудь:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Изображение опубликовано. Нажмите «Показать», чтобы посмотреть</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Соединение...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Вы вошли как </translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Не применять</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Применить изменения?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Применить изменения к %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Solid Line</source>
        <translation>Сплошная линия</translation>
    </message>
    <message>
        <source>Dashed Line</source>
        <translation>Штриховая линия</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Точки</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Пиксели</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Дюймы</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Сантиметры</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Миллиметры</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Пункты</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Пики</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Проценты</translation>
    </message>
</context>
<context>
    <name>RulersDlgClass</name>
    <message>
        <source>Rulers &amp; Grid Options</source>
        <translation>Параметры линеек и сетки</translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation>Линейки</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Единицы</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Цвета</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation>Деления</translation>
    </message>
    <message>
        <source>Mouse sight</source>
        <translation>Прицел мыши</translation>
    </message>
    <message>
        <source>Guide Lines</source>
        <translation>Направляющие</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Стиль</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Сетка</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Subdivisions</source>
        <translation>Подразделения</translation>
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
    <name>SaveOptions</name>
    <message>
        <source>Gray</source>
        <translation>Серый</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>Альфа</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Палитра</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Сжатие (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Обратный порядок строк</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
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
        <translation>Параметры</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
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
        <translation>Параметры</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Чересстрочно</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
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
        <translation>Разбиение</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Целиком</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Полосами</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Плитками</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Строк в полосе</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Ширина плитки</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Высота плитки</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Порядок байтов</translation>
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
        <translation>Порядок пикселей</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Чередование (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>По каналам (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Качество JPEG</translation>
    </message>
</context>
<context>
    <name>SelectionsComponent</name>
    <message>
        <source>Delete selection</source>
        <translation>Удалить выделение</translation>
    </message>
    <message>
        <source>Selection Thumbnail</source>
        <translation>Миниатюра выделения</translation>
    </message>
    <message>
        <source>HINT_SelectionThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Миниатюра выделения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохранённое выделение. Щёлкните по нему, чтобы сделать его текущим выделением.</translation>
    </message>
    <message>
        <source>HINT_Locked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Закреплено&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выделение закреплено и не может быть изменено.</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Не закреплено&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выделение не закреплено. Щёлкните по замку, чтобы защитить его от изменений.</translation>
    </message>
    <message>
        <source>Selection Name</source>
        <translation>Имя выделения</translation>
    </message>
    <message>
        <source>HINT_Selection Name</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Имя выделения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Имя сохранённого выделения. Дважды щёлкните по нему, чтобы переименовать выделение.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Заливка фигуры</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Цвет обводки</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Дизеринг</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Выровнять по слою</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Поворот </translation>
    </message>
    <message>
        <source> °</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сгладить</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>Add Swatch</source>
        <translation>Добавить образец</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Удалить образец</translation>
    </message>
    <message>
        <source>Swatches Files</source>
        <translation>Файлы образцов</translation>
    </message>
    <message>
        <source>Open Swatches File</source>
        <translation>Открыть файл образцов</translation>
    </message>
    <message>
        <source>Save Swatches File</source>
        <translation>Сохранить файл образцов</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Текущий цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните левой кнопкой по большому квадрату, чтобы выбрать цвет в стандартном диалоге, выберите цвет на цветовой палитре или возьмите цвет из изображения инструментом «Пипетка».</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Заказные образцы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Здесь хранятся ваши собственные цвета. Дважды щёлкните пустую ячейку, чтобы выбрать цвет в диалоге цвета. Чтобы удалить цвет, щёлкните его правой кнопкой.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnAddSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Добавить образец&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Добавляет текущий цвет в набор образцов.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnDeleteSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удалить образец&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Удаляет цвет из набора образцов. Цвет можно также перетащить в корзину.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnLoadFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Загрузить из файла&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Загружает сохранённый набор образцов (файлы с расширением .swatches).</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnSaveFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохранить в файл&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Открывает диалог, в котором образцы можно сохранить для дальнейшего использования.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnResetDefaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Восстановить умолчания&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Возвращает набору образцов исходные цвета.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Образцы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Палитра содержит набор часто используемых цветов. Щелчок левой кнопкой по цвету набора делает его основным цветом. Щелчок правой кнопкой открывает настройки палитры, повторяющие функции кнопок внизу палитры.</translation>
    </message>
    <message>
        <source>Load from file</source>
        <translation>Загрузить из файла</translation>
    </message>
    <message>
        <source>Save into file</source>
        <translation>Сохранить в файл</translation>
    </message>
    <message>
        <source>Reset to default swatches</source>
        <translation>Восстановить умолчания</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentMenu</name>
    <message>
        <source>Add Swatch</source>
        <translation>Добавить образец</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Удалить образец</translation>
    </message>
    <message>
        <source>Rename Swatch</source>
        <translation>Переименовать образец</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>Восстановить умолчания</translation>
    </message>
</context>
<context>
    <name>TextLayerEditor</name>
    <message>
        <source>Font Size</source>
        <translation>Размер шрифта</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>пт</translation>
    </message>
    <message>
        <source>All Uppercase</source>
        <translation>Все прописные</translation>
    </message>
    <message>
        <source>All Lowercase</source>
        <translation>Все строчные</translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation>С прописной</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Нижний индекс</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Верхний индекс</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Подчёркнутый</translation>
    </message>
    <message>
        <source>Strikeout</source>
        <translation>Зачёркнутый</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Цвет шрифта</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>По левому краю</translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>По правому краю</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>По ширине</translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation>Левый отступ</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>Правый отступ</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Отступ первой строки</translation>
    </message>
    <message>
        <source>px</source>
        <translation>пикс.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Курсив</translation>
    </message>
</context>
<context>
    <name>TransformEditor</name>
    <message>
        <source>Offset</source>
        <translation>Смещение</translation>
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
        <translation>Масштаб </translation>
    </message>
    <message>
        <source>W:</source>
        <comment>Width</comment>
        <translation>Ш:</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Height</comment>
        <translation>В:</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Поворот </translation>
    </message>
    <message>
        <source>A:</source>
        <comment>Angle</comment>
        <translation>У:</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>Наклон</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Horizontal</comment>
        <translation>Г:</translation>
    </message>
    <message>
        <source>V:</source>
        <comment>Vertical</comment>
        <translation>В:</translation>
    </message>
    <message>
        <source>R</source>
        <translation>О</translation>
    </message>
    <message>
        <source>Position Relative Pivot</source>
        <translation>Положение относительно опорной точки</translation>
    </message>
    <message>
        <source>L</source>
        <translation>П</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Сохранять пропорции</translation>
    </message>
    <message>
        <source>Reset Pivot</source>
        <translation>Сбросить опорную точку</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Undo %1</source>
        <translation>Отменить: %1</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Завершить: %1</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Переключить состояние</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Повторить: %1</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Рамка</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Трансформирование</translation>
    </message>
    <message>
        <source>Artistic Spray</source>
        <translation>Художественный распылитель</translation>
    </message>
    <message>
        <source>Artistic Eraser</source>
        <translation>Художественный ластик</translation>
    </message>
    <message>
        <source>Chalk</source>
        <translation>Мел</translation>
    </message>
    <message>
        <source>Oil Brush</source>
        <translation>Масляная кисть</translation>
    </message>
    <message>
        <source>Roller</source>
        <translation>Валик</translation>
    </message>
    <message>
        <source>Felt-Tip Marker</source>
        <translation>Фломастер</translation>
    </message>
    <message>
        <source>Artistic Pen</source>
        <translation>Художественный карандаш</translation>
    </message>
    <message>
        <source>Eyedropper</source>
        <translation>Пипетка</translation>
    </message>
    <message>
        <source>Blur Tool</source>
        <translation>Размытие</translation>
    </message>
    <message>
        <source>Sharpen Tool</source>
        <translation>Резкость</translation>
    </message>
    <message>
        <source>Dodge Tool</source>
        <translation>Осветлитель</translation>
    </message>
    <message>
        <source>Burn Tool</source>
        <translation>Затемнитель</translation>
    </message>
    <message>
        <source>Sponge Tool</source>
        <translation>Губка</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Палец</translation>
    </message>
    <message>
        <source>Color Pencil</source>
        <translation>Карандаш</translation>
    </message>
    <message>
        <source>Color Brush</source>
        <translation>Кисть</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Ластик</translation>
    </message>
    <message>
        <source>Spray Tool</source>
        <translation>Распылитель</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Перемещение</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>Выровнять верхние края</translation>
    </message>
    <message>
        <source>Align vertical centers</source>
        <translation>Выровнять центры по вертикали</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>Выровнять нижние края</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>Выровнять левые края</translation>
    </message>
    <message>
        <source>Align horizontal centers</source>
        <translation>Выровнять центры по горизонтали</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>Выровнять правые края</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>History Brush</source>
        <translation>Архивная кисть</translation>
    </message>
    <message>
        <source>Clone Stamp Tool</source>
        <translation>Штамп</translation>
    </message>
    <message>
        <source>Velanthe Brush</source>
        <translation>Кисть Velanthe</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Прямоугольная область</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Овальная область</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Лассо</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Прямолинейное лассо</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Параметры коррекции</translation>
    </message>
    <message>
        <source>Artistic Layer Property</source>
        <translation>Параметры художественного слоя</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Параметры наложения</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Параметры эффекта</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Кадрирование</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>Переименовать слой</translation>
    </message>
    <message>
        <source>Reorder Effects</source>
        <translation>Изменить порядок эффектов</translation>
    </message>
    <message>
        <source>Reorder Layers</source>
        <translation>Изменить порядок слоёв</translation>
    </message>
    <message>
        <source>Rename Selection</source>
        <translation>Переименовать выделение</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Параметры слоя фигур</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Переместить направляющую</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Удалить направляющую</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Переместить выделение</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Новый слой</translation>
    </message>
    <message>
        <source>New Artistic</source>
        <translation>Новый художественный слой</translation>
    </message>
    <message>
        <source>New Shapes</source>
        <translation>Новый слой фигур</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Сгруппировать слои</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Новая группа</translation>
    </message>
    <message>
        <source>New Layer &quot;%1&quot;</source>
        <translation>Новый слой «%1»</translation>
    </message>
    <message>
        <source>Add Layer Effect &quot;%1&quot;</source>
        <translation>Добавить эффект «%1»</translation>
    </message>
    <message>
        <source>New Layer Mask</source>
        <translation>Новая маска слоя</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Применить маску слоя</translation>
    </message>
    <message>
        <source>Remove Layers</source>
        <translation>Удалить слои</translation>
    </message>
    <message>
        <source>Remove Layer Mask</source>
        <translation>Удалить маску слоя</translation>
    </message>
    <message>
        <source>Remove Layer Effect</source>
        <translation>Удалить эффект</translation>
    </message>
    <message>
        <source>Remove Layer Effects</source>
        <translation>Удалить эффекты</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Разгруппировать слои</translation>
    </message>
    <message>
        <source>Remove Layer</source>
        <translation>Удалить слой</translation>
    </message>
    <message>
        <source>Duplicate Layer Effect</source>
        <translation>Дублировать эффект</translation>
    </message>
    <message>
        <source>Duplicate Layer Effects</source>
        <translation>Дублировать эффекты</translation>
    </message>
    <message>
        <source>Copy Layer Effect</source>
        <translation>Копировать эффект</translation>
    </message>
    <message>
        <source>Copy Layer Effects</source>
        <translation>Копировать эффекты</translation>
    </message>
    <message>
        <source>Copy Layer Mask</source>
        <translation>Копировать маску слоя</translation>
    </message>
    <message>
        <source>Duplicate Layer</source>
        <translation>Дублировать слой</translation>
    </message>
    <message>
        <source>Duplicate Layers</source>
        <translation>Дублировать слои</translation>
    </message>
    <message>
        <source>Copy Layer</source>
        <translation>Копировать слой</translation>
    </message>
    <message>
        <source>Copy Layers</source>
        <translation>Копировать слои</translation>
    </message>
    <message>
        <source>Bring To Front</source>
        <translation>На передний план</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Переложить вперёд</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Переложить назад</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>На задний план</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Растрировать слой</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Объединить все</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Объединить видимые</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Объединить группу</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Объединить слои</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить все</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Отменить выделение</translation>
    </message>
    <message>
        <source>Delete Selection</source>
        <translation>Удалить выделение</translation>
    </message>
    <message>
        <source>Lock Selection</source>
        <translation>Закрепить выделение</translation>
    </message>
    <message>
        <source>Unlock Selection</source>
        <translation>Открепить выделение</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Инвертировать выделение</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Clear Channels</source>
        <translation>Очистить каналы</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Удалить направляющие</translation>
    </message>
    <message>
        <source>Show Layer</source>
        <translation>Показать слой</translation>
    </message>
    <message>
        <source>Hide Layer</source>
        <translation>Скрыть слой</translation>
    </message>
    <message>
        <source>Show Layers</source>
        <translation>Показать слои</translation>
    </message>
    <message>
        <source>Hide Layers</source>
        <translation>Скрыть слои</translation>
    </message>
    <message>
        <source>Disable All Effects</source>
        <translation>Скрыть все эффекты</translation>
    </message>
    <message>
        <source>Enable All Effects</source>
        <translation>Показать все эффекты</translation>
    </message>
    <message>
        <source>Disable Effect</source>
        <translation>Скрыть эффект</translation>
    </message>
    <message>
        <source>Enable Effect</source>
        <translation>Показать эффект</translation>
    </message>
    <message>
        <source>Layer Link Mask</source>
        <translation>Связать маску слоя</translation>
    </message>
    <message>
        <source>Layer Unlink Mask</source>
        <translation>Отвязать маску слоя</translation>
    </message>
    <message>
        <source>Disable Layer Mask</source>
        <translation>Выключить маску слоя</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Включить маску слоя</translation>
    </message>
    <message>
        <source>Lock State Changed</source>
        <translation>Изменить закрепление</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Добавить маску к выделению</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Вычесть маску из выделения</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Пересечь маску с выделением</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Добавить альфу к выделению</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Вычесть альфу из выделения</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Пересечь альфу с выделением</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Новая направляющая</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Автосохранение</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>Изменить текст</translation>
    </message>
    <message>
        <source>New Text</source>
        <translation>Новый текст</translation>
    </message>
    <message>
        <source>Rotate Selection</source>
        <translation>Повернуть выделение</translation>
    </message>
    <message>
        <source>Rotate Mask</source>
        <translation>Повернуть маску</translation>
    </message>
    <message>
        <source>Rotate Image</source>
        <translation>Повернуть изображение</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Flip Horizontal Selection</source>
        <translation>Отразить выделение по горизонтали</translation>
    </message>
    <message>
        <source>Flip Horizontal Mask</source>
        <translation>Отразить маску по горизонтали</translation>
    </message>
    <message>
        <source>Flip Horizontal Image</source>
        <translation>Отразить изображение по горизонтали</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Отразить по горизонтали</translation>
    </message>
    <message>
        <source>Flip Vertical Selection</source>
        <translation>Отразить выделение по вертикали</translation>
    </message>
    <message>
        <source>Flip Vertical Mask</source>
        <translation>Отразить маску по вертикали</translation>
    </message>
    <message>
        <source>Flip Vertical Image</source>
        <translation>Отразить изображение по вертикали</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Отразить по вертикали</translation>
    </message>
    <message>
        <source>Free Transform Selection</source>
        <translation>Трансформировать выделение</translation>
    </message>
    <message>
        <source>Free Transform Mask</source>
        <translation>Трансформировать маску</translation>
    </message>
    <message>
        <source>Free Transform Image</source>
        <translation>Трансформировать изображение</translation>
    </message>
    <message>
        <source>Free Transform</source>
        <translation>Свободное трансформирование</translation>
    </message>
    <message>
        <source>Velanthe Brush Artistic Cloning mode</source>
        <translation>(режим ХК) Кисть Velanthe</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Без названия</translation>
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
        <translation>Вопрос, предупреждение или сообщение</translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Zoom In</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Fit to View</source>
        <translation>Вписать в окно</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Реальный размер</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Публикация</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ColorComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Изменение цвета: перемещайте ползунки или вводите числовые значения в поля. Доступные цветовые модели: оттенки серого, RGB, CMYK и Lab. Щелчок правой кнопкой открывает выбор цветовой модели.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Sliders</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Компоненты цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Изменение компонентов выбранного цвета: перемещайте ползунки или вводите числовые значения в поля. Доступные цветовые модели: оттенки серого, RGB, CMYK и Lab. Щелчок правой кнопкой открывает выбор цветовой модели.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Заказные цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В пустых ячейках хранятся часто используемые цвета. Чтобы добавить цвет, щёлкните ячейку левой кнопкой и выберите цвет в стандартном диалоге. Чтобы удалить цвет, щёлкните его ячейку правой кнопкой.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Palette</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цветовая палитра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чтобы выбрать цвет, щёлкните по спектральной полосе.</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Текущий цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните левой кнопкой по большому квадрату, чтобы выбрать цвет в стандартном диалоге, выберите цвет на цветовой палитре или возьмите цвет из изображения инструментом «Пипетка».</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Непрозрачность тени</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Непрозрачность подсветки</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Глубина</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Смещение</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Фаска</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Вдавливание</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Глянец</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Инвертировать</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Внутренняя тень</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Стягивание</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Внутреннее свечение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Стягивание</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Обводка</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Граница</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Внутри</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Снаружи</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Тень</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Внешнее свечение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Наложение цвета</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Текущий цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните левой кнопкой по квадрату, чтобы выбрать цвет в диалоге, выберите цвет на цветовой палитре или возьмите цвет из изображения инструментом «Пипетка».</translation>
    </message>
</context>
</TS>
