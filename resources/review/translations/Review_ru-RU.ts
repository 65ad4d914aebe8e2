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
    <message><source>Cannot save file</source><translation>Невозможно сохранить файл</translation></message>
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
    <message><source>Cannot save file</source><translation>Невозможно сохранить файл</translation></message>
    <message><source>Sampling rate</source><translation>Частота дискретизации</translation></message>
</context>
<context>
    <name>OfflineSignalGraphic</name>
    <message><source>The file holds no signals.</source><translation>В файле нет сигналов.</translation></message>
    <message><source>The file holds no signals, only annotations.</source><translation>В файле нет сигналов, только аннотации.</translation></message>
</context>
<context>
    <name>RecordSpectralExportDialog</name>
    <message><source>Периодов</source><translation>Периодов</translation></message>
    <message><source>Current settings for current file&lt;br&gt;give no periods for analysis</source><translation>Текущие настройки для текущего файла&lt;br&gt;не дают периодов для анализа</translation></message>
    <message><source>ЧСС, уд./мин</source><translation>ЧСС, уд./мин</translation></message>
    <message><source>The record cannot be read</source><translation>Запись не читается</translation></message>
    <message><source>An EMG record: the report takes EEG and ECG records only</source><translation>Запись ЭМГ: в отчёт входят только записи ЭЭГ и ЭКГ</translation></message>
    <message><source>No channel is named "O1" or "Fp1" (EEG) or "ECG": the record takes no part in the report</source><translation>Нет канала с именем «O1» или «Fp1» (ЭЭГ) или «ECG»: запись не входит в отчёт</translation></message>
    <message><source>No R peaks: the record's HRV settings file is missing or holds none, so the heart rate is 0</source><translation>Нет R-пиков: файла настроек ВСР записи нет или в нём нет пиков, поэтому ЧСС равна 0</translation></message>
    <message><source>No RR interval of 0.4 to 2 s within the period, so the heart rate is 0</source><translation>В периоде нет RR-интервала от 0,4 до 2 с, поэтому ЧСС равна 0</translation></message>
    <message><source>The period holds no samples of the record, so its cells are 0</source><translation>В периоде нет отсчётов записи, поэтому его значения равны 0</translation></message>
    <message><source>Every channel is artifact throughout the period, so its cells are 0 (with "Remove artifacts" off the period is analysed as it is)</source><translation>Все каналы — артефакт на всём периоде, поэтому его значения равны 0 (при выключенном «Удалять артефакты» период анализируется как есть)</translation></message>
    <message><source>Channels %1 are artifact throughout the period and give no values</source><translation>Каналы %1 — артефакт на всём периоде и не дают значений</translation></message>
    <message><source>every period</source><translation>все периоды</translation></message>
    <message><source>and %1 more</source><translation>и ещё %1</translation></message>
    <message><source>Record</source><translation>Запись</translation></message>
    <message><source>Periods</source><translation>Периоды</translation></message>
    <message><source>Why there are no values</source><translation>Почему нет значений</translation></message>
    <message><source>No values</source><translation>Нет значений</translation></message>
</context>
</TS>
