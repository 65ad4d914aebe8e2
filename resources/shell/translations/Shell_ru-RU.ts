<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Studio</name>
    <message>
        <source>PageStart</source>
        <translation>Главная</translation>
    </message>
    <message>
        <source>PageRizeRiD</source>
        <translation>VeruRiZ</translation>
    </message>
    <message>
        <source>PageMultiRizeRiD</source>
        <translation>Мульти VeruRiZ</translation>
    </message>
    <message>
        <source>PageCamera</source>
        <translation>Видеокамера</translation>
    </message>
    <message>
        <source>PageDatabase</source>
        <translation>База данных</translation>
    </message>
    <message>
        <source>PageViewRecord</source>
        <translation>Просмотр записи</translation>
    </message>
    <message>
        <source>PageECG</source>
        <translation>Просмотр ЭКГ</translation>
    </message>
    <message>
        <source>PageRhythmic</source>
        <translation>Ритмический анализ</translation>
    </message>
    <message>
        <source>PageAbout</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>PageSettings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>PageConsole</source>
        <translation>Консоль</translation>
    </message>
    <message>
        <source>NIRS</source>
        <translation>NIRS</translation>
    </message>
    <message>
        <source>Sigmora</source>
        <translation>Sigmora</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Действия</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Перезапустить</translation>
    </message>
    <message>
        <source>Close tabs to the right</source>
        <translation>Закрыть вкладки справа</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>Новая версия</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Доступна новая версия</translation>
    </message>
    <message>
        <source>Language change</source>
        <translation>Смена языка</translation>
    </message>
    <message>
        <source>To translate the app to the other language a restart is required. 
Restart now?</source>
        <translation>Чтобы перевести программу на другой язык, нужен перезапуск. 
Перезапустить сейчас?</translation>
    </message>
    <message>
        <source>All supported files</source>
        <translation>Все поддерживаемые файлы</translation>
    </message>
    <message>
        <source>Sigmora experiments</source>
        <translation>Эксперименты Sigmora</translation>
    </message>
    <message>
        <source>EDF and BDF files</source>
        <translation>Файлы EDF и BDF</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>New subject card</source>
        <translation>Новая карточка испытуемого</translation>
    </message>
    <message>
        <source>Edit subject card</source>
        <translation>Изменить карточку испытуемого</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Move this subject with all records to trash?</source>
        <translation>Переместить испытуемого со всеми записями в корзину?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Cannot remove subject folder</source>
        <translation>Не удалось удалить папку испытуемого</translation>
    </message>
    <message>
        <source>The subject card could not be saved: %1</source>
        <translation>Карточку испытуемого не удалось сохранить: %1</translation>
    </message>
    <message>
        <source>the subjects folder is not known</source>
        <translation>папка испытуемых не задана</translation>
    </message>
    <message>
        <source>the folder %1 could not be made: %2</source>
        <translation>не удалось создать папку %1: %2</translation>
    </message>
    <message>
        <source>the card file could not be written</source>
        <translation>не удалось записать файл карточки</translation>
    </message>
    <message>
        <source>Remove this record to trash?</source>
        <translation>Переместить эту запись в корзину?</translation>
    </message>
    <message>
        <source>Remove these records to trash?</source>
        <translation>Переместить эти записи в корзину?</translation>
    </message>
    <message>
        <source>Unable to delete</source>
        <translation>Не удалось удалить</translation>
    </message>
    <message>
        <source>No subject specified</source>
        <translation>Испытуемый не указан</translation>
    </message>
    <message>
        <source>No name specified</source>
        <translation>Не указано имя</translation>
    </message>
    <message>
        <source>for one subject</source>
        <translation>для одного испытуемого</translation>
    </message>
    <message>
        <source>for several subjects</source>
        <translation>для нескольких испытуемых</translation>
    </message>
    <message>
        <source>Custom math</source>
        <translation>Пользовательские индексы</translation>
    </message>
    <message>
        <source>Incognito user</source>
        <translation>Инкогнито</translation>
    </message>
    <message>
        <source>GROUP EXPERIMENTS</source>
        <translation>ГРУППОВЫЕ ЭКСПЕРИМЕНТЫ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Show in explorer</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Rebuild</source>
        <translation>Перестроить</translation>
    </message>
    <message>
        <source>Cannot start because</source>
        <translation>Невозможно запуститься, так как</translation>
    </message>
    <message>
        <source>the required web ports (%1) are already in use.

Please close all other apps using these ports.</source>
        <translation>нужные веб-порты (%1) уже заняты.

Закройте, пожалуйста, все другие программы, использующие эти порты.</translation>
    </message>
</context>
<context>
    <name>AbstractStudioView</name>
    <message>
        <source>The devices are in use on the page %1.</source>
        <translation>Устройства заняты страницей %1.</translation>
    </message>
    <message>
        <source>The camera is in use on the page %1.</source>
        <translation>Камера занята страницей %1.</translation>
    </message>
    <message>
        <source>Close it and open the new page?</source>
        <translation>Закрыть её и открыть новую страницу?</translation>
    </message>
    <message>
        <source>Close them and open the new page?</source>
        <translation>Закрыть их и открыть новую страницу?</translation>
    </message>
    <message>
        <source>Close and open</source>
        <translation>Закрыть и открыть</translation>
    </message>
</context>
<context>
    <name>AbstractMainWindow</name>
    <message>
        <source>Close tab</source>
        <translation>Закрыть вкладку</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
</context>
<context>
    <name>PageDatabase</name>
    <message>
        <source>Show containing folder</source>
        <translation>Показать папку программы</translation>
    </message>
    <message>
        <source>New record</source>
        <translation>Новая запись</translation>
    </message>
    <message>
        <source>Start new record for this subject</source>
        <translation>Начать новую запись для этого испытуемого</translation>
    </message>
    <message>
        <source>Subjects</source>
        <translation>Испытуемые</translation>
    </message>
    <message>
        <source>Create new subject card</source>
        <translation>Создать карточку испытуемого</translation>
    </message>
    <message>
        <source>Edit subject card</source>
        <translation>Изменить карточку испытуемого</translation>
    </message>
    <message>
        <source>Remove subject card</source>
        <translation>Удалить карточку испытуемого</translation>
    </message>
</context>
<context>
    <name>PageLabSettings</name>
    <message>
        <source>Programs on other computers show this token; it stays hidden here</source>
        <translation>Этот ключ предъявляют программы с других компьютеров; здесь он скрыт</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Copy the access token to the clipboard</source>
        <translation>Скопировать ключ доступа в буфер обмена</translation>
    </message>
    <message>
        <source>Renew</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Make a new access token: remote programs then need the new one</source>
        <translation>Создать новый ключ доступа: удалённым программам понадобится новый</translation>
    </message>
    <message>
        <source>none yet</source>
        <translation>пока нет</translation>
    </message>
    <message>
        <source>The command server&apos;s access token was renewed</source>
        <translation>Ключ доступа сервера команд обновлён</translation>
    </message>
</context>
</TS>
