<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>KeyValueWidget</name>
    <message><source>Ключ</source><translation>Ключ</translation></message>
    <message><source>Значение</source><translation>Значение</translation></message>
    <message><source>Новый</source><translation>Новый</translation></message>
    <message><source>+</source><translation>+</translation></message>
</context>
<context>
    <name>KeyValueTableWidget</name>
    <message><source>Key/Name</source><translation>Ключ/значение</translation></message>
    <message><source>Value</source><translation>Значение</translation></message>
</context>
<context>
    <name>MultilineKeyValueTable</name>
    <message><source>Key</source><translation>Ключ</translation></message>
    <message><source>Value</source><translation>Значение</translation></message>
    <message><source>Key already exists!</source><translation>Ключ уже существует!</translation></message>
    <message><source>Define different key!</source><translation>Задайте другой ключ!</translation></message>
</context>
<context>
    <name>QTableWidgetWithCopyPaste</name>
    <message><source>Error</source><translation>Ошибка</translation></message>
    <message><source>Invalid clipboard data, unable to perform paste operation.</source><translation>Данные в буфере обмена не подходят для операции вставки.</translation></message>
    <message><source>Invalid clipboard data, incorrect number of columns.</source><translation>Количество колонок в данных не подходит.</translation></message>
</context>
</TS>
