<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DataExportWidget</name>
    <message><source>CSV (*.csv)</source><translation>CSV (*.csv)</translation></message>
    <message><source>TXT (*.txt)</source><translation>TXT (*.txt)</translation></message>
    <message><source>ch</source><translation>кан.</translation></message>
    <message><source>No files for export</source><translation>Нет файлов для экспорта</translation></message>
    <message><source>Choose export path</source><translation>Выберите путь экспорта</translation></message>
    <message><source>Empty export filename</source><translation>Не задано имя файла экспорта</translation></message>
    <message><source>Replace existing file?</source><translation>Заменить существующий файл?</translation></message>
    <message><source>Cannot save file</source><translation>Не удалось сохранить файл</translation></message>
</context>
<context>
    <name>Generic</name>
    <message><source>Export</source><translation>Экспорт</translation></message>
    <message><source>Sampling rate</source><translation>Частота дискретизации</translation></message>
</context>
</TS>
