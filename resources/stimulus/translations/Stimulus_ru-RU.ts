<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Generic</name>
    <message>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>DelayAfter</source>
        <translation>Задержка после</translation>
    </message>
    <message>
        <source>DelayBefore</source>
        <translation>Задержка перед</translation>
    </message>
    <message>
        <source>BackgroundColor</source>
        <translation>Цвет фона</translation>
    </message>
    <message>
        <source>ImagePath</source>
        <translation>Изображение</translation>
    </message>
    <message>
        <source>ImageFit</source>
        <translation>Масштабирование</translation>
    </message>
    <message>
        <source>ShowBackgroundOnDelay</source>
        <translation>Фон при задержке</translation>
    </message>
    <message>
        <source>CanUserGoForward</source>
        <translation>Кнопка перехода дальше</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>FontSize</source>
        <translation>Размер шрифта</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Выравнивание</translation>
    </message>
    <message>
        <source>TextColor</source>
        <translation>Цвет текста</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Перемешивать</translation>
    </message>
    <message>
        <source>Repeats</source>
        <translation>Повторы</translation>
    </message>
    <message>
        <source>Paths</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>SequenceFit</source>
        <translation>Масштабирование изображений</translation>
    </message>
    <message>
        <source>ItemLabelFormat</source>
        <translation>Формат меток</translation>
    </message>
    <message>
        <source>Texts</source>
        <translation>Тексты</translation>
    </message>
    <message>
        <source>VideoPath</source>
        <translation>Путь к видео</translation>
    </message>
    <message>
        <source>StartRecordOnPlay</source>
        <translation>Запись по началу сценария</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Цикл</translation>
    </message>
    <message>
        <source>VezuVedoItem</source>
        <translation>Пустой элемент</translation>
    </message>
    <message>
        <source>VezuVedoItemTextOrImage</source>
        <translation>Текст/Изображение</translation>
    </message>
    <message>
        <source>VezuVedoImageSequence</source>
        <translation>Последовательность изображений</translation>
    </message>
    <message>
        <source>VezuVedoTextSequence</source>
        <translation>Последовательность текстов</translation>
    </message>
    <message>
        <source>VezuVedoVideoItem</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Create script</source>
        <translation>Создать сценарий</translation>
    </message>
    <message>
        <source>Edit script</source>
        <translation>Редактирование сценария</translation>
    </message>
    <message>
        <source>New script</source>
        <translation>Новый сценарий</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Сценарий</translation>
    </message>
    <message>
        <source>Script title</source>
        <translation>Название сценария</translation>
    </message>
    <message>
        <source>VezuVedo</source>
        <translation>СтимПак</translation>
    </message>
    <message>
        <source>Edit slide</source>
        <translation>Редактирование слайда</translation>
    </message>
    <message>
        <source>#</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Move to the beggining</source>
        <translation>Поместить в начало</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Передвинуть выше</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Передвинуть ниже</translation>
    </message>
    <message>
        <source>Move to the end</source>
        <translation>Поместить в конец</translation>
    </message>
    <message>
        <source>Remove item</source>
        <translation>Удалить элемент</translation>
    </message>
    <message>
        <source>Play from this item</source>
        <translation>Воспроизвести, начиная с этого элемента</translation>
    </message>
</context>
<context>
    <name>VezuVedoManagerWidget</name>
    <message>
        <source>Add script item</source>
        <translation>Добавить элемент сценария</translation>
    </message>
    <message>
        <source>Edit script item</source>
        <translation>Редактировать элемент сценария</translation>
    </message>
    <message>
        <source>Move script item up</source>
        <translation>Передвинуть выше</translation>
    </message>
    <message>
        <source>Move script item down</source>
        <translation>Передвинуть ниже</translation>
    </message>
    <message>
        <source>Remove script item</source>
        <translation>Удалить элемент сценария</translation>
    </message>
    <message>
        <source>Remove script item?</source>
        <translation>Удалить элемент?</translation>
    </message>
    <message>
        <source>No label</source>
        <translation>Без метки</translation>
    </message>
    <message>
        <source>Add images</source>
        <translation>Добавить изображения</translation>
    </message>
    <message>
        <source>Pick images</source>
        <translation>Выбор изображений</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>Too short</source>
        <translation>Слишком коротко</translation>
    </message>
    <message>
        <source>Not a file name</source>
        <translation>Не годится для имени файла</translation>
    </message>
    <message>
        <source>Script title already taken</source>
        <translation>Название уже используется</translation>
    </message>
    <message>
        <source>Do you confirm script removal?</source>
        <translation>Подтверждаете удаление сценария?</translation>
    </message>
    <message>
        <source>Failed to remove script</source>
        <translation>Ошибка при удалении сценария</translation>
    </message>
    <message>
        <source>Play script</source>
        <translation>Запустить сценарий</translation>
    </message>
    <message>
        <source>Play script and start recording</source>
        <translation>Запустить сценарий и начать запись</translation>
    </message>
    <message>
        <source>Stop script</source>
        <translation>Остановить сценарий</translation>
    </message>
    <message>
        <source>Script playback settings</source>
        <translation>Настройки воспроизведения сценария</translation>
    </message>
</context>
<context>
    <name>ShortAlignment</name>
    <message>
        <source>AlignCenter</source>
        <translation>Центр</translation>
    </message>
    <message>
        <source>AlignLeft</source>
        <translation>По левому краю</translation>
    </message>
    <message>
        <source>AlignTopLeft</source>
        <translation>Сверху слева</translation>
    </message>
    <message>
        <source>AlignTop</source>
        <translation>Верх</translation>
    </message>
    <message>
        <source>AlignTopRight</source>
        <translation>Сверху справа</translation>
    </message>
    <message>
        <source>AlignRight</source>
        <translation>По правому краю</translation>
    </message>
    <message>
        <source>AlignBottomRight</source>
        <translation>Снизу справа</translation>
    </message>
    <message>
        <source>AlignBottom</source>
        <translation>Низ</translation>
    </message>
    <message>
        <source>AlignBottomLeft</source>
        <translation>Снизу слева</translation>
    </message>
</context>
<context>
    <name>ObjectFit</name>
    <message>
        <source>Contain</source>
        <translation>Вписать</translation>
    </message>
    <message>
        <source>Cover</source>
        <translation>Перекрыть</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Заполнить</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Исходное</translation>
    </message>
</context>
<context>
    <name>FileSequenceLabelFormat</name>
    <message>
        <source>MasterLabelWithFilename</source>
        <translation>Метка элемента + имя файла</translation>
    </message>
    <message>
        <source>MasterLabelWithIndex</source>
        <translation>Метка элемента + номер файла</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Номер файла</translation>
    </message>
    <message>
        <source>NoLabel</source>
        <translation>Без метки</translation>
    </message>
</context>
</TS>
