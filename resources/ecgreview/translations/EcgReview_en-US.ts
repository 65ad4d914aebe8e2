<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Generic</name>
    <message><source>Processing</source><translation>Processing</translation></message>
    <message><source>Export</source><translation>Export</translation></message>
    <message><source>Time</source><translation>Time</translation></message>
    <message><source>Cannot save file</source><translation>Cannot save file</translation></message>
    <message><source>Open file</source><translation>Open file</translation></message>
</context>
<context>
    <name>PoincarePlot</name>
    <message><source>Auto scale min and max</source><translation>Auto scale min and max</translation></message>
    <message><source>Poincare</source><translation>Scatterogram</translation></message>
</context>
<context>
    <name>RRStatTable</name>
    <message><source>Показатели</source><translation>Stats</translation></message>
</context>
<context>
    <name>RhythmogrammWidget</name>
    <message><source>Intervallogramm</source><translation>Intervalogram</translation></message>
    <message><source>No data to display</source><translation>No data to display</translation></message>
    <message><source>#</source><translation>#</translation></message>
    <message><source>Filtered and smoothened</source><translation>Filtered and smoothened</translation></message>
    <message><source>Filtered</source><translation>Filtered</translation></message>
    <message><source>Original (default)</source><translation>Original (default)</translation></message>
    <message><source>Show height from 0</source><translation>Show height from 0</translation></message>
</context>
<context>
    <name>RRSpectrumWidget</name>
    <message><source>Use Smoothing</source><translation>Smoothing</translation></message>
    <message><source>Spectrum</source><translation>Spectrum</translation></message>
    <message><source>Недостаточно данных</source><translation>Not enough data</translation></message>
</context>
<context>
    <name>PulseRangeStatsViewer</name>
    <message><source>Pulse range</source><translation>Pulse range</translation></message>
    <message><source>Recalc</source><translation>Recalc</translation></message>
</context>
<context>
    <name>DeviationChart</name>
    <message><source>Deviation</source><translation>Deviation</translation></message>
</context>
<context>
    <name>ECGGraphic</name>
    <message><source>Добавить пик</source><translation>Add peak</translation></message>
    <message><source>Удалить пик</source><translation>Remove peak</translation></message>
    <message><source>Export PDF</source><translation>Export PDF</translation></message>
</context>
<context>
    <name>GraphicMenu</name>
    <message><source>Время</source><translation>Time</translation></message>
    <message><source>Номер отсчёта</source><translation>Count number</translation></message>
    <message><source>Величины сигналов</source><translation>Signal magnitudes</translation></message>
    <message><source>Величина сигнала</source><translation>Signal magnitude</translation></message>
    <message><source>uV</source><translation>uV</translation></message>
    <message><source>Подвинуть этот R-пик</source><translation>Move that R-peak</translation></message>
    <message><source>Тактильно (нажмите на график правой кнопкой ещё раз)</source><translation>Tactile (right-click on the graph again)</translation></message>
    <message><source>Вправо на 1 мс</source><translation>Right 1ms</translation></message>
    <message><source>Вправо на 5 мс</source><translation>Right 5ms</translation></message>
    <message><source>Вправо на 10 мс</source><translation>Right 10ms</translation></message>
    <message><source>Влево на 1 мс</source><translation>Left for 1 ms</translation></message>
    <message><source>Влево на 5 мс</source><translation>Left for 5ms</translation></message>
    <message><source>Влево на 10 мс</source><translation>Left for 10ms</translation></message>
    <message><source>Удалить этот R-пик</source><translation>Remove this R-peak</translation></message>
    <message><source>Добавить новый R-пик</source><translation>Add new R-peak</translation></message>
    <message><source>или левой кнопкой мыши + ALT на клавиатуре</source><translation>or left click + ALT on your keyboard</translation></message>
</context>
<context>
    <name>ECGViewer</name>
    <message><source>Пересчитать</source><translation>Recalc</translation></message>
    <message><source>Export to TDF</source><translation>Export to TDF</translation></message>
    <message><source>Signal to PDF</source><translation>Signal to PDF</translation></message>
    <message><source>Отчёт в PDF</source><translation>Report to PDF</translation></message>
    <message><source>RR intervals to Excel</source><translation>Statistics to spreadsheet file</translation></message>
    <message><source>All RR intervals to Excel</source><translation>All RR intervals to spreadsheet</translation></message>
    <message><source>Рассматриваемые RR-интервалы с</source><translation>Examined RR-intervals from</translation></message>
    <message><source>Все пики, расставленные вручную, будут потеряны.&#xd;&#xa;Продолжить?</source><translation>All manually placed peaks will be lost.&#xa;Proceed?</translation></message>
    <message><source>Text Data Format (TDF)</source><translation>Text Data Format (TDF)</translation></message>
    <message><source>Error converting EDF to TDF</source><translation>Error converting EDF to TDF</translation></message>
    <message><source>Error</source><translation>Error</translation></message>
    <message><source>Export PDF</source><translation>Export PDF</translation></message>
</context>
<context>
    <name>MultiECGViewer</name>
    <message><source>Mean (average)</source><translation>Mean (average)</translation></message>
    <message><source>Dispersion</source><translation>Dispersion</translation></message>
    <message><source>Standard deviation</source><translation>Standard deviation</translation></message>
    <message><source>Save RR-intervals</source><translation>Save RR-intervals</translation></message>
    <message><source>Spreadsheet</source><translation>Spreadsheet</translation></message>
    <message><source>CSV</source><translation>CSV</translation></message>
    <message><source>Export error</source><translation>Export error</translation></message>
    <message><source>No valid experiment</source><translation>No valid experiment</translation></message>
    <message><source>Overall</source><translation>Overall</translation></message>
    <message><source>Something wrong with</source><translation>Something wrong with</translation></message>
    <message><source>Definitions</source><translation>Definitions</translation></message>
</context>
</TS>
