<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>KeyValueWidget</name>
    <message><source>Ключ</source><translation>Key</translation></message>
    <message><source>Значение</source><translation>Value</translation></message>
    <message><source>Новый</source><translation>New</translation></message>
    <message><source>+</source><translation>+</translation></message>
</context>
<context>
    <name>KeyValueTableWidget</name>
    <message><source>Key/Name</source><translation>Key/Name</translation></message>
    <message><source>Value</source><translation>Value</translation></message>
</context>
<context>
    <name>MultilineKeyValueTable</name>
    <message><source>Key</source><translation>Key</translation></message>
    <message><source>Value</source><translation>Value</translation></message>
    <message><source>Key already exists!</source><translation>Key already exists!</translation></message>
    <message><source>Define different key!</source><translation>Define different key!</translation></message>
</context>
<context>
    <name>QTableWidgetWithCopyPaste</name>
    <message><source>Error</source><translation>Error</translation></message>
    <message><source>Invalid clipboard data, unable to perform paste operation.</source><translation>Invalid clipboard data, unable to perform paste operation.</translation></message>
    <message><source>Invalid clipboard data, incorrect number of columns.</source><translation>Invalid clipboard data, incorrect number of columns.</translation></message>
</context>
</TS>
