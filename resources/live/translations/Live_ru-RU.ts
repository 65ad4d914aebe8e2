<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>PageExG</name>
    <message>
        <source>Название эксперимента</source>
        <translation>Название эксперимента</translation>
    </message>
    <message>
        <source>Reconnection will abort record.</source>
        <translation>Переподключение прервёт запись.</translation>
    </message>
    <message>
        <source>Disconnect will abort record.</source>
        <translation>Отключение прервёт запись.</translation>
    </message>
    <message>
        <source>Search will abort record.</source>
        <translation>Поиск прервёт запись.</translation>
    </message>
    <message>
        <source>This action will abort record.</source>
        <translation>Это действие прервёт запись.</translation>
    </message>
    <message>
        <source>Abort record?</source>
        <translation>Прервать запись?</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Connect to all devices</source>
        <translation>Подключиться ко всем устройствам</translation>
    </message>
    <message>
        <source>Disconnect from all devices</source>
        <translation>Отключиться от всех устройств</translation>
    </message>
    <message>
        <source>No source of devices is on. The virtual devices are turned on in the settings, on the Devices tab.</source>
        <translation>Ни один источник устройств не включён. Виртуальные устройства включаются в настройках, на вкладке «Устройства».</translation>
    </message>
    <message>
        <source>The experiment log takes no more lines in this recording: %1</source>
        <translation>Журнал эксперимента больше не пополняется в этой записи: %1</translation>
    </message>
    <message>
        <source>The recording stopped: %1</source>
        <translation>Запись остановлена: %1</translation>
    </message>
    <message>
        <source>The recording did not store everything: %1</source>
        <translation>Запись сохранила не всё: %1</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Recording saved to %1</source>
        <translation>Запись сохранена в %1</translation>
    </message>
    <message>
        <source>The folder of the recording, %1, no longer exists</source>
        <translation>Папки записи %1 больше нет</translation>
    </message>
    <message>
        <source>The experiment card could not be saved: %1</source>
        <translation>Карточку эксперимента не удалось сохранить: %1</translation>
    </message>
    <message>
        <source>Saved to</source>
        <translation>Сохранено в</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>VezuVedo</source>
        <translation>СтимПак</translation>
    </message>
    <message>
        <source>Stimulation package</source>
        <translation>Стимуляционный пакет</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Annotations</source>
        <translation>Метки</translation>
    </message>
    <message>
        <source>RecordFromCamera</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>View single device</source>
        <translation>Одно устройство</translation>
    </message>
    <message>
        <source>View all devices</source>
        <translation>Все устройства</translation>
    </message>
    <message>
        <source>View visual layout</source>
        <translation>Схема расположения</translation>
    </message>
    <message>
        <source>View coherency</source>
        <translation>Когерентность</translation>
    </message>
    <message>
        <source>Show devices panel</source>
        <translation>Показать панель устройств</translation>
    </message>
    <message>
        <source>Hide devices panel</source>
        <translation>Скрыть панель устройств</translation>
    </message>
    <message>
        <source>Show tools panel</source>
        <translation>Показать панель инструментов</translation>
    </message>
    <message>
        <source>Hide tools panel</source>
        <translation>Скрыть панель инструментов</translation>
    </message>
    <message>
        <source>Signals</source>
        <translation>Сигналы</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>Rhythms</source>
        <translation>Ритмы</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество сигнала</translation>
    </message>
    <message>
        <source>Algs</source>
        <translation>Алгоритмы</translation>
    </message>
    <message>
        <source>Algorithm editor</source>
        <translation>Редактор алгоритмов</translation>
    </message>
    <message>
        <source>Coherency</source>
        <translation>Когерентность</translation>
    </message>
</context>
<context>
    <name>PageRizeRiD</name>
    <message>
        <source>deltoid</source>
        <translation>дельта</translation>
    </message>
    <message>
        <source>biceps</source>
        <translation>бицепс</translation>
    </message>
    <message>
        <source>chest</source>
        <translation>грудь</translation>
    </message>
    <message>
        <source>upperLeg</source>
        <translation>бедро</translation>
    </message>
    <message>
        <source>trapezoid</source>
        <translation>трапеция</translation>
    </message>
    <message>
        <source>neck</source>
        <translation>шея</translation>
    </message>
    <message>
        <source>wide</source>
        <translation>широч.</translation>
    </message>
    <message>
        <source>triceps</source>
        <translation>трицепс</translation>
    </message>
    <message>
        <source>belt</source>
        <translation>поясница</translation>
    </message>
    <message>
        <source>forearm</source>
        <translation>предплеч.</translation>
    </message>
    <message>
        <source>bottomLeg</source>
        <translation>икра</translation>
    </message>
    <message>
        <source>The lower EMG limit must be below the upper one</source>
        <translation>Нижний предел ЭМГ должен быть меньше верхнего</translation>
    </message>
</context>
</TS>
