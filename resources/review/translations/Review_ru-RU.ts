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
    <message><source>Alpha</source><translation>Альфа</translation></message>
    <message><source>Beta</source><translation>Бета</translation></message>
    <message><source>Gamma</source><translation>Гамма</translation></message>
    <message><source>Delta</source><translation>Дельта</translation></message>
    <message><source>Theta</source><translation>Тета</translation></message>
    <message><source>PowerIndex</source><translation>Отн. индекс мощности, %</translation></message>
    <message><source>PowerSum</source><translation>Мощность, мкВ²/Гц</translation></message>
    <message><source>SumQuad</source><translation>Сумм. мощность, мкВ²</translation></message>
    <message><source>Percent</source><translation>Доля, %</translation></message>
    <message><source>Dominant</source><translation>Доминирующая частота, Гц</translation></message>
    <message><source>Sum</source><translation>Сумма, мкВ</translation></message>
    <message><source>Avg</source><translation>Среднее, мкВ</translation></message>
    <message><source>Amplitude</source><translation>Амплитуда, мкВ</translation></message>
    <message><source>MaxAmplitude</source><translation>Макс. амплитуда, мкВ</translation></message>
    <message><source>BetweenAnnotations</source><translation>По меткам (аннотациям)</translation></message>
    <message><source>ExportARDValues</source><translation>Экспорт значений ARD</translation></message>
    <message><source>AnnotationIntervalGlueMs</source><translation>Диапазон склейки меток</translation></message>
    <message><source>DataWindowSeconds</source><translation>Окно данных</translation></message>
    <message><source>RemoveArtifacts</source><translation>Удалять артефакты</translation></message>
    <message><source>JoinChannels</source><translation>Среднее по симм. каналам</translation></message>
    <message><source>Decimals</source><translation>Кол-во знаков после запятой</translation></message>
    <message><source>ARDIndexes</source><translation>Индексы ARD</translation></message>
    <message><source>1.General</source><translation>1. Общее</translation></message>
    <message><source>2.EEGRhythms</source><translation>2. ЭЭГ ритмы</translation></message>
    <message><source>3.EEGIndexes</source><translation>3. ЭЭГ индексы</translation></message>
    <message><source>4. ARD values</source><translation>4. Значения ARD</translation></message>
    <message><source>Create</source><translation>Создать</translation></message>
    <message><source>meditation</source><translation>Медитация</translation></message>
    <message><source>concentration</source><translation>Концентрация</translation></message>
    <message><source>attention</source><translation>Внимание</translation></message>
    <message><source>smr</source><translation>SMR</translation></message>
    <message><source>Export</source><translation>Экспорт</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
    <message><source>Cannot save file</source><translation>Не удалось сохранить файл</translation></message>
    <message><source>Sampling rate</source><translation>Частота дискретизации</translation></message>
</context>
<context>
    <name>RecordSpectralExportDialog</name>
    <message><source>Периодов</source><translation>Периодов</translation></message>
    <message><source>Current settings for current file&lt;br&gt;give no periods for analysis</source><translation>Текущие настройки для текущего файла&lt;br&gt;не дают периодов для анализа</translation></message>
    <message><source>ЧСС, уд./мин</source><translation>ЧСС, уд./мин</translation></message>
</context>
</TS>
