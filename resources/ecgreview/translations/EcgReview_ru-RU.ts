<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Generic</name>
    <message><source>Processing</source><translation>Обработка</translation></message>
    <message><source>Export</source><translation>Экспорт</translation></message>
    <message><source>Time</source><translation>Время</translation></message>
    <message><source>Cannot save file</source><translation>Невозможно сохранить файл</translation></message>
    <message><source>Open file</source><translation>Открыть файл</translation></message>
</context>
<context>
    <name>PoincarePlot</name>
    <message><source>Auto scale min and max</source><translation>Автомасштаб минимума и максимума</translation></message>
    <message><source>Poincare</source><translation>Скаттерограмма</translation></message>
</context>
<context>
    <name>RRStatTable</name>
    <message><source>Показатели</source><translation>Показатели</translation></message>
</context>
<context>
    <name>RhythmogrammWidget</name>
    <message><source>Intervallogramm</source><translation>Интервалограмма</translation></message>
    <message><source>No data to display</source><translation>Нет данных для отображения</translation></message>
    <message><source>#</source><translation>№</translation></message>
    <message><source>Filtered and smoothened</source><translation>Отфильтрованные и сглаженные</translation></message>
    <message><source>Filtered</source><translation>Отфильтрованные</translation></message>
    <message><source>Original (default)</source><translation>Исходные (по умолчанию)</translation></message>
    <message><source>Show height from 0</source><translation>Высота от 0</translation></message>
</context>
<context>
    <name>RRSpectrumWidget</name>
    <message><source>Use Smoothing</source><translation>Сглаживание</translation></message>
    <message><source>Spectrum</source><translation>Спектр</translation></message>
    <message><source>Недостаточно данных</source><translation>Недостаточно данных</translation></message>
</context>
<context>
    <name>PulseRangeStatsViewer</name>
    <message><source>Pulse range</source><translation>Изменение пульса</translation></message>
    <message><source>Recalc</source><translation>Пересчитать</translation></message>
</context>
<context>
    <name>DeviationChart</name>
    <message><source>Deviation</source><translation>Распределение</translation></message>
</context>
<context>
    <name>ECGGraphic</name>
    <message><source>Добавить пик</source><translation>Добавить пик</translation></message>
    <message><source>Удалить пик</source><translation>Удалить пик</translation></message>
    <message><source>Export PDF</source><translation>Экспорт в PDF</translation></message>
</context>
<context>
    <name>GraphicMenu</name>
    <message><source>Время</source><translation>Время</translation></message>
    <message><source>Номер отсчёта</source><translation>Номер отсчёта</translation></message>
    <message><source>Величины сигналов</source><translation>Величины сигналов</translation></message>
    <message><source>Величина сигнала</source><translation>Величина сигнала</translation></message>
    <message><source>uV</source><translation>мкВ</translation></message>
    <message><source>Подвинуть этот R-пик</source><translation>Подвинуть этот R-пик</translation></message>
    <message><source>Тактильно (нажмите на график правой кнопкой ещё раз)</source><translation>Тактильно (нажмите на график правой кнопкой ещё раз)</translation></message>
    <message><source>Вправо на 1 мс</source><translation>Вправо на 1 мс</translation></message>
    <message><source>Вправо на 5 мс</source><translation>Вправо на 5 мс</translation></message>
    <message><source>Вправо на 10 мс</source><translation>Вправо на 10 мс</translation></message>
    <message><source>Влево на 1 мс</source><translation>Влево на 1 мс</translation></message>
    <message><source>Влево на 5 мс</source><translation>Влево на 5 мс</translation></message>
    <message><source>Влево на 10 мс</source><translation>Влево на 10 мс</translation></message>
    <message><source>Удалить этот R-пик</source><translation>Удалить этот R-пик</translation></message>
    <message><source>Добавить новый R-пик</source><translation>Добавить новый R-пик</translation></message>
    <message><source>или левой кнопкой мыши + ALT на клавиатуре</source><translation>или левой кнопкой мыши + ALT на клавиатуре</translation></message>
</context>
<context>
    <name>ECGViewer</name>
    <message><source>Пересчитать</source><translation>Пересчитать</translation></message>
    <message><source>Export to TDF</source><translation>Экспорт в TDF</translation></message>
    <message><source>Signal to PDF</source><translation>Сигнал в PDF</translation></message>
    <message><source>Отчёт в PDF</source><translation>Отчёт в PDF</translation></message>
    <message><source>RR intervals to Excel</source><translation>Данные в табличный файл</translation></message>
    <message><source>All RR intervals to Excel</source><translation>RR интервалы в табличный файл</translation></message>
    <message><source>Рассматриваемые RR-интервалы с</source><translation>Рассматриваемые RR-интервалы с</translation></message>
    <message><source>Все пики, расставленные вручную, будут потеряны.&#xd;&#xa;Продолжить?</source><translation>Все пики, расставленные вручную, будут потеряны.&#xa;Продолжить?</translation></message>
    <message><source>Text Data Format (TDF)</source><translation>Текстовый формат данных (TDF)</translation></message>
    <message><source>Error converting EDF to TDF</source><translation>Ошибка конвертации EDF в TDF</translation></message>
    <message><source>Error</source><translation>Ошибка</translation></message>
    <message><source>Export PDF</source><translation>Экспорт в PDF</translation></message>
</context>
<context>
    <name>MultiECGViewer</name>
    <message><source>Mean (average)</source><translation>Среднее</translation></message>
    <message><source>Dispersion</source><translation>Дисперсия</translation></message>
    <message><source>Standard deviation</source><translation>Стандартное отклонение</translation></message>
    <message><source>Save RR-intervals</source><translation>Сохранить RR-интервалы</translation></message>
    <message><source>Spreadsheet</source><translation>Табличный файл</translation></message>
    <message><source>CSV</source><translation>CSV</translation></message>
    <message><source>Export error</source><translation>Ошибка экспорта</translation></message>
    <message><source>No valid experiment</source><translation>Некорректный эксперимент</translation></message>
    <message><source>Overall</source><translation>Общий</translation></message>
    <message><source>Something wrong with</source><translation>Что-то неправильно с</translation></message>
    <message><source>Definitions</source><translation>Определения</translation></message>
</context>
</TS>
