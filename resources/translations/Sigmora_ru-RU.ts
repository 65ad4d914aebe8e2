<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Generic</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Cannot save to</source>
        <translation>Не удалось сохранить в</translation>
    </message>
    <message>
        <source>Segment</source>
        <translation>Сегмент</translation>
    </message>
    <message>
        <source>ms2</source>
        <translation>мс²</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Метка</translation>
    </message>
    <message>
        <source>PatientName</source>
        <translation>Испытуемый</translation>
    </message>
    <message>
        <source>PatientComment</source>
        <translation>Коммент</translation>
    </message>
    <message>
        <source>ECGTemplate</source>
        <translation>Шаблон ЭКГ</translation>
    </message>
    <message>
        <source>ChannelIndex</source>
        <translation>Номер канала</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
</context>
<context>
    <name>Studio</name>
    <message>
        <source>Start</source>
        <translation>Начало</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
</context>
<context>
    <name>Filesize</name>
    <message>
        <source>B</source>
        <translation>Б</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>ТБ</translation>
    </message>
</context>
<context>
    <name>CMA</name>
    <message>
        <source>AutoNorm</source>
        <translation>Автонормировка</translation>
    </message>
    <message>
        <source>minLow</source>
        <translation>Снизу: мин.</translation>
    </message>
    <message>
        <source>maxLow</source>
        <translation>Снизу: макс.</translation>
    </message>
    <message>
        <source>nLow</source>
        <translation>Снизу: история</translation>
    </message>
    <message>
        <source>minTop</source>
        <translation>Сверху: мин.</translation>
    </message>
    <message>
        <source>maxTop</source>
        <translation>Сверху: макс.</translation>
    </message>
    <message>
        <source>nTop</source>
        <translation>Сверху: история</translation>
    </message>
    <message>
        <source>smoothing</source>
        <translation>Сглаживание</translation>
    </message>
</context>
<context>
    <name>CalculationMode</name>
    <message>
        <source>Calculate_Max</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>Calculate_Min</source>
        <translation>Мин.</translation>
    </message>
    <message>
        <source>Calculate_Average</source>
        <translation>Сред.</translation>
    </message>
</context>
<context>
    <name>CustomAlgorithmEditor</name>
    <message>
        <source>Каналы (пусто = все)</source>
        <translation>Каналы (пусто = все)</translation>
    </message>
</context>
<context>
    <name>CustomMathEditor</name>
    <message>
        <source>Пример заполнения</source>
        <translation>Пример заполнения</translation>
    </message>
</context>
<context>
    <name>CalcType</name>
    <message>
        <source>HeartRate</source>
        <translation>ЧСС</translation>
    </message>
    <message>
        <source>HeartRateDescription</source>
        <translation>Частота сердечных сокращений (удары в минуту)</translation>
    </message>
    <message>
        <source>RRNN</source>
        <translation>RRNN</translation>
    </message>
    <message>
        <source>RRNNDescription</source>
        <translation>Средняя длительность RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>SDNN</source>
        <translation>SDNN</translation>
    </message>
    <message>
        <source>SDNNDescription</source>
        <translation>Стандартное отклонение величины нормальных RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>RMSSD</source>
        <translation>RMSSD</translation>
    </message>
    <message>
        <source>RMSSDDescription</source>
        <translation>Квадратный корень среднеквадратичных отклонений последовательных RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>pNN3</source>
        <translation>pNN3</translation>
    </message>
    <message>
        <source>pNN3Description</source>
        <translation>Процент RR-интервалов, отличающихся от предыдущего более чем на 3 мс (%)</translation>
    </message>
    <message>
        <source>pNN5</source>
        <translation>pNN5</translation>
    </message>
    <message>
        <source>pNN5Description</source>
        <translation>Процент RR-интервалов, отличающихся от предыдущего более чем на 5 мс (%)</translation>
    </message>
    <message>
        <source>pNN10</source>
        <translation>pNN10</translation>
    </message>
    <message>
        <source>pNN10Description</source>
        <translation>Процент RR-интервалов, отличающихся от предыдущего более чем на 10 мс (%)</translation>
    </message>
    <message>
        <source>CV</source>
        <translation>CV</translation>
    </message>
    <message>
        <source>CVDescription</source>
        <translation>Коэффициент вариации – нормированная оценка SDRR (%), CV= SDNN / RRNN * 100%</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>MoDescription</source>
        <translation>Мода – диапазон значений наиболее часто встречающихся значений RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>AMo</source>
        <translation>AMo</translation>
    </message>
    <message>
        <source>AMoDescription</source>
        <translation>Амплитуда моды – число кардиосигналов, соответствующих значению моды</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>MinDescription</source>
        <translation>Минимальное значение RR интервала</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>MaxDescription</source>
        <translation>Максимальное значение RR-интервала</translation>
    </message>
    <message>
        <source>VariableRange</source>
        <translation>ВР</translation>
    </message>
    <message>
        <source>VariableRangeDescription</source>
        <translation>Вариационный размах – разность между максимальным и минимальным значением RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>TensionIndex</source>
        <translation>ИН</translation>
    </message>
    <message>
        <source>TensionIndexDescription</source>
        <translation>Индекс напряжения (усл.ед.), ИН=АМо/(2×ВР×Мо)</translation>
    </message>
    <message>
        <source>TensionIndexRodent</source>
        <translation>ИНгр</translation>
    </message>
    <message>
        <source>TensionIndexRodentDescription</source>
        <translation>Индекс напряжения [для грызунов] (усл.ед.), ИН=(АМо/(2×ВР×Мо))×(50/7,8)×1000</translation>
    </message>
    <message>
        <source>VegBalanceIndex</source>
        <translation>ИВР</translation>
    </message>
    <message>
        <source>VegBalanceIndexDescription</source>
        <translation>Индекс вегетативного равновесия, ИВР=АМо/ВР</translation>
    </message>
    <message>
        <source>VegRhythmIndex</source>
        <translation>ВПР</translation>
    </message>
    <message>
        <source>VegRhythmIndexDescription</source>
        <translation>Вегетативный показатель ритма, ВПР=1/(Мо×ВР)</translation>
    </message>
    <message>
        <source>AdaptProcRegIndex</source>
        <translation>ПАПР</translation>
    </message>
    <message>
        <source>AdaptProcRegIndexDescription</source>
        <translation>Показатель адаптации процессов регуляции, ПАПР=АМо/Мо</translation>
    </message>
    <message>
        <source>TP</source>
        <translation>TP</translation>
    </message>
    <message>
        <source>TPDescription</source>
        <translation>Рассматриваемый диапазон частот спектра (для TP)</translation>
    </message>
    <message>
        <source>HF</source>
        <translation>HF</translation>
    </message>
    <message>
        <source>HFDescription</source>
        <translation>Высокочастотный диапазон</translation>
    </message>
    <message>
        <source>LF</source>
        <translation>LF</translation>
    </message>
    <message>
        <source>LFDescription</source>
        <translation>Низкочастотный диапазон</translation>
    </message>
    <message>
        <source>VLF</source>
        <translation>VLF</translation>
    </message>
    <message>
        <source>VLFDescription</source>
        <translation>Очень низкочастотный диапазон</translation>
    </message>
    <message>
        <source>HF_percent</source>
        <translation>HF%</translation>
    </message>
    <message>
        <source>HF_percentDescription</source>
        <translation>Высокочастотный компонент спектра от TP (%)</translation>
    </message>
    <message>
        <source>LF_percent</source>
        <translation>LF%</translation>
    </message>
    <message>
        <source>LF_percentDescription</source>
        <translation>Низкочастотный компонент спектра от TP (%)</translation>
    </message>
    <message>
        <source>VLF_percent</source>
        <translation>VLF%</translation>
    </message>
    <message>
        <source>VLF_percentDescription</source>
        <translation>Очень низкочастотный компонент спектра от TP (%)</translation>
    </message>
    <message>
        <source>LFtoHF</source>
        <translation>LF/HF</translation>
    </message>
    <message>
        <source>LFtoHFDescription</source>
        <translation>Индекс вагосимпатического взаимодействия</translation>
    </message>
    <message>
        <source>IC</source>
        <translation>IC</translation>
    </message>
    <message>
        <source>ICDescription</source>
        <translation>Индекс централизации, IC = (LF + HF) / VLF</translation>
    </message>
</context>
<context>
    <name>Experiment</name>
    <message>
        <source>RR_TS</source>
        <translation>T, мс</translation>
    </message>
    <message>
        <source>RR_raw</source>
        <translation>RR, мс</translation>
    </message>
    <message>
        <source>params</source>
        <translation>Величина</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Распределение</translation>
    </message>
    <message>
        <source>values</source>
        <translation>Значения</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Values</source>
        <translation>Значения</translation>
    </message>
    <message>
        <source>Intervallogramm</source>
        <translation>Интервалограмма</translation>
    </message>
    <message>
        <source>О</source>
        <translation>О</translation>
    </message>
    <message>
        <source>No channels!</source>
        <translation>Нет каналов!</translation>
    </message>
</context>
<context>
    <name>RRAlgorithm</name>
    <message>
        <source>ECG</source>
        <translation>ЭКГ</translation>
    </message>
    <message>
        <source>PeakDetector</source>
        <translation>Детектор пиков</translation>
    </message>
</context>
</TS>
