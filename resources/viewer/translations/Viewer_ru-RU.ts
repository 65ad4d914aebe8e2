<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Generic</name>
    <message><source>Open</source><translation>Открыть</translation></message>
    <message><source>Название эксперимента</source><translation>Название эксперимента</translation></message>
    <message><source>View signals</source><translation>Сигналы</translation></message>
    <message><source>View visual layout</source><translation>Схема расположения</translation></message>
    <message><source>Play</source><translation>Воспроизвести</translation></message>
    <message><source>Pause</source><translation>Пауза</translation></message>
    <message><source>1 second back</source><translation>На 1 секунду назад</translation></message>
    <message><source>1 second forward</source><translation>На 1 секунду вперёд</translation></message>
    <message><source>ECG</source><translation>ЭКГ</translation></message>
    <message><source>Open ECG analysis</source><translation>Открыть анализ ЭКГ</translation></message>
    <message><source>Hz</source><translation>Гц</translation></message>
    <message><source>uV</source><translation>мкВ</translation></message>
    <message><source>s</source><translation>с</translation></message>
    <message><source>m-g</source><translation>мg</translation></message>
    <message><source>dps</source><translation>dps</translation></message>
    <message><source>LPF</source><translation>ФНЧ</translation></message>
    <message><source>HPF</source><translation>ФВЧ</translation></message>
    <message><source>Channel</source><translation>Канал</translation></message>
    <message><source>Smoothing</source><translation>Сглаживание</translation></message>
    <message><source>Offset</source><translation>Смещение</translation></message>
    <message><source>Auto</source><translation>Авто-смещение</translation></message>
    <message><source>Show these only</source><translation>Показать только эти</translation></message>
    <message><source>Hide these only</source><translation>Скрыть только эти</translation></message>
    <message><source>Open EDF in separate tab</source><translation>Открыть EDF в отдельной вкладке</translation></message>
    <message><source>Open original BDF in separate tab</source><translation>Открыть исходный BDF в отдельной вкладке</translation></message>
    <message><source>Show this source only</source><translation>Показать только этот источник</translation></message>
    <message><source>Show all other sources</source><translation>Показать все остальные источники</translation></message>
    <message><source>Hide this source</source><translation>Скрыть этот источник</translation></message>
    <message><source>Show all</source><translation>Показать все</translation></message>
    <message><source>Rename</source><translation>Переименовать</translation></message>
    <message><source>File info</source><translation>Информация о файле</translation></message>
    <message><source>Set title</source><translation>Название</translation></message>
    <message><source>Code</source><translation>Код</translation></message>
    <message><source>Additional</source><translation>Дополнительно</translation></message>
    <message><source>DOB</source><translation>Дата рождения</translation></message>
    <message><source>Gender</source><translation>Пол</translation></message>
    <message><source>Recording info</source><translation>Сведения о записи</translation></message>
    <message><source>Equipment/device</source><translation>Оборудование/устройство</translation></message>
    <message><source>Record date</source><translation>Дата записи</translation></message>
    <message><source>Sampling rate</source><translation>Частота дискретизации</translation></message>
    <message><source>Channel amount</source><translation>Число каналов</translation></message>
    <message><source>Channels</source><translation>Каналы</translation></message>
    <message><source>Duration</source><translation>Длительность</translation></message>
    <message><source>Location</source><translation>Расположение</translation></message>
    <message><source>Show containing folder</source><translation>Показать в папке</translation></message>
    <message><source>Export to spreadsheet</source><translation>Экспорт в таблицу</translation></message>
    <message><source>Download file</source><translation>Скачать файл</translation></message>
    <message><source>Download all as .zip</source><translation>Скачать всё в .zip</translation></message>
    <message><source>Remove record</source><translation>Удалить запись</translation></message>
    <message><source>Cannot save file</source><translation>Невозможно сохранить файл</translation></message>
    <message><source>The experiment card could not be saved: %1</source><translation>Карточку эксперимента не удалось сохранить: %1</translation></message>
    <message><source>Report</source><translation>Отчёт</translation></message>
    <message><source>Device</source><translation>Устройство</translation></message>
    <message><source>Average</source><translation>Среднее</translation></message>
    <message><source>Instantaneous power</source><translation>Мгновенная мощность</translation></message>
    <message><source>Time сonstant</source><translation>Временная константа</translation></message>
    <message><source>Export report</source><translation>Экспорт отчёта</translation></message>
    <message><source>EMGShowViewedAverage</source><translation>Показывать среднее ЭМГ в окне</translation></message>
    <message><source>EMGShowTotalAverage</source><translation>Показывать среднее ЭМГ за запись</translation></message>
    <message><source>VisualEmgLowerLimit</source><translation>Нижний предел ЭМГ</translation></message>
    <message><source>VisualEmgUpperLimit</source><translation>Верхний предел ЭМГ</translation></message>
</context>
<context>
    <name>PageViewRecord</name>
    <message><source>Name</source><translation>Имя</translation></message>
    <message><source>Отчёт по спектральным показателям</source><translation>Отчёт по спектральным показателям</translation></message>
    <message><source>Edit experiment title</source><translation>Изменить название эксперимента</translation></message>
    <message><source>Sources</source><translation>Источники</translation></message>
    <message><source>Navigator</source><translation>Навигатор</translation></message>
    <message><source>Signals</source><translation>Сигналы</translation></message>
    <message><source>Media</source><translation>Медиа</translation></message>
    <message><source>Gaps</source><translation>Разрывы</translation></message>
    <message><source>No annotations</source><translation>Нет аннотаций</translation></message>
    <message><source>Отчёт</source><translation>Отчёт</translation></message>
    <message><source>An XLSX workbook: every record's indices averaged in windows of the time constant, a row for each window, and their averages over the whole record (for an EMG record, its mean amplitude).</source><translation>Книга XLSX: показатели каждой записи, усреднённые в окнах длиной во временную константу, по строке на окно, и их средние за всю запись (для записи ЭМГ — её средняя амплитуда).</translation></message>
    <message><source>Save zip</source><translation>Сохранить zip</translation></message>
    <message><source>Zip-archive</source><translation>Zip-архив</translation></message>
    <message><source>Save report</source><translation>Сохранить отчёт</translation></message>
    <message><source>Record cut short</source><translation>Запись обрезана</translation></message>
    <message><source>%1 is cut short: its header declares %2 data records (%3 s), the file holds %4 (%5 s). The records it holds are shown.</source><translation>Файл %1 обрезан: в его заголовке объявлено записей данных: %2 (%3 с), в файле их %4 (%5 с). Показаны записи, которые в нём есть.</translation></message>
    <message><source>Data records</source><translation>Записи данных</translation></message>
    <message><source>%1 of the %2 its header declares: the file is cut short</source><translation>%1 из %2, объявленных в заголовке: файл обрезан</translation></message>
</context>
<context>
    <name>SubjectGender</name>
    <message><source>Male</source><translation>Мужской</translation></message>
    <message><source>Female</source><translation>Женский</translation></message>
    <message><source>Unspecified</source><translation>Не указан</translation></message>
</context>
<context>
    <name>PageRhythmic</name>
    <message><source>Min</source><translation>Мин.</translation></message>
    <message><source>Max</source><translation>Макс.</translation></message>
    <message><source>Avg</source><translation>Среднее</translation></message>
    <message><source>A</source><translation>Сигнал</translation></message>
    <message><source>No motion file beside %1: the steps are found in the record's motion file, &quot;%2-acc.bdf&quot; in the same folder.</source><translation>Рядом с %1 нет файла движения: шаги ищутся в файле движения записи, «%2-acc.bdf» в той же папке.</translation></message>
    <message><source>Open an EDF record that has its motion file beside it (for &quot;Name.edf&quot;, &quot;Name-acc.bdf&quot;): the steps are found in the motion file.</source><translation>Откройте запись EDF, рядом с которой лежит её файл движения (для «Name.edf» — «Name-acc.bdf»): шаги ищутся в файле движения.</translation></message>
</context>
</TS>
