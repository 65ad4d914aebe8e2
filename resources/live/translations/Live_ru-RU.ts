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
</context>
<context>
    <name>Generic</name>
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
</context>
</TS>
