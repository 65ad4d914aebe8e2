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
</TS>
