<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Generic</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>Cannot save to</source>
        <translation>Cannot save to</translation>
    </message>
</context>
<context>
    <name>Studio</name>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>Filesize</name>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
</context>
<context>
    <name>CMA</name>
    <message>
        <source>AutoNorm</source>
        <translation>AutoNorm</translation>
    </message>
    <message>
        <source>minLow</source>
        <translation>Low: min</translation>
    </message>
    <message>
        <source>maxLow</source>
        <translation>Low: max</translation>
    </message>
    <message>
        <source>nLow</source>
        <translation>Low: history</translation>
    </message>
    <message>
        <source>minTop</source>
        <translation>Top: min</translation>
    </message>
    <message>
        <source>maxTop</source>
        <translation>Top: max</translation>
    </message>
    <message>
        <source>nTop</source>
        <translation>Top: history</translation>
    </message>
    <message>
        <source>smoothing</source>
        <translation>smoothing</translation>
    </message>
</context>
<context>
    <name>CalculationMode</name>
    <message>
        <source>Calculate_Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Calculate_Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Calculate_Average</source>
        <translation>Avg</translation>
    </message>
</context>
<context>
    <name>CustomAlgorithmEditor</name>
    <message>
        <source>Каналы (пусто = все)</source>
        <translation>Channels (empty = all)</translation>
    </message>
</context>
<context>
    <name>CustomMathEditor</name>
    <message>
        <source>Пример заполнения</source>
        <translation>Example</translation>
    </message>
</context>
</TS>
