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
    <message>
        <source>Segment</source>
        <translation>Segment</translation>
    </message>
    <message>
        <source>ms2</source>
        <translation>ms²</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>PatientName</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>PatientComment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>ECGTemplate</source>
        <translation>ECG template</translation>
    </message>
    <message>
        <source>ChannelIndex</source>
        <translation>Channel index</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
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
<context>
    <name>CalcType</name>
    <message>
        <source>HeartRate</source>
        <translation>HR</translation>
    </message>
    <message>
        <source>HeartRateDescription</source>
        <translation>Heart rate (bpm)</translation>
    </message>
    <message>
        <source>RRNN</source>
        <translation>RRNN</translation>
    </message>
    <message>
        <source>RRNNDescription</source>
        <translation>Average RR duration (ms)</translation>
    </message>
    <message>
        <source>SDNN</source>
        <translation>SDNN</translation>
    </message>
    <message>
        <source>SDNNDescription</source>
        <translation>Standard deviation of normal RR intervals (ms)</translation>
    </message>
    <message>
        <source>RMSSD</source>
        <translation>RMSSD</translation>
    </message>
    <message>
        <source>RMSSDDescription</source>
        <translation>Square root of mean-square sequential RR intervals (ms)</translation>
    </message>
    <message>
        <source>pNN3</source>
        <translation>pNN3</translation>
    </message>
    <message>
        <source>pNN3Description</source>
        <translation>Percentage of RR intervals, different from the previous one for more than 3 ms (%)</translation>
    </message>
    <message>
        <source>pNN5</source>
        <translation>pNN5</translation>
    </message>
    <message>
        <source>pNN5Description</source>
        <translation>Percentage of RR intervals, different from the previous one for more than 5 ms (%)</translation>
    </message>
    <message>
        <source>pNN10</source>
        <translation>pNN10</translation>
    </message>
    <message>
        <source>pNN10Description</source>
        <translation>Percentage of RR intervals, different from the previous one for more than 10 ms (%)</translation>
    </message>
    <message>
        <source>CV</source>
        <translation>CV</translation>
    </message>
    <message>
        <source>CVDescription</source>
        <translation>Variation coefficient - normalized evaluation of SDRR (%), CV = SDNN / RRNN * 100%</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>MoDescription</source>
        <translation>Mode - most occuring RR intervals value range (ms)</translation>
    </message>
    <message>
        <source>AMo</source>
        <translation>AMo</translation>
    </message>
    <message>
        <source>AMoDescription</source>
        <translation>Mode amplitude - the amount of cardiosignals equal to the Mode value</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>MinDescription</source>
        <translation>Minimum RR value</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>MaxDescription</source>
        <translation>Maximum RR value</translation>
    </message>
    <message>
        <source>VariableRange</source>
        <translation>VR</translation>
    </message>
    <message>
        <source>VariableRangeDescription</source>
        <translation>Variation range - difference between max and min value of RR intervals (мс)</translation>
    </message>
    <message>
        <source>TensionIndex</source>
        <translation>TI</translation>
    </message>
    <message>
        <source>TensionIndexDescription</source>
        <translation>Tension index, TI=AMo/(2×VR×Mo)</translation>
    </message>
    <message>
        <source>TensionIndexRodent</source>
        <translation>TIrod</translation>
    </message>
    <message>
        <source>TensionIndexRodentDescription</source>
        <translation>Tension index [for rodents], TI=(АМо/(2×VR×Мо))×(50/7,8)×1000</translation>
    </message>
    <message>
        <source>VegBalanceIndex</source>
        <translation>VBI</translation>
    </message>
    <message>
        <source>VegBalanceIndexDescription</source>
        <translation>Vegetation balance index, VBI = AMo/VR</translation>
    </message>
    <message>
        <source>VegRhythmIndex</source>
        <translation>VRI</translation>
    </message>
    <message>
        <source>VegRhythmIndexDescription</source>
        <translation>Vegetation rhythm index, VRI = 1/(Mo×VR)</translation>
    </message>
    <message>
        <source>AdaptProcRegIndex</source>
        <translation>ARPI</translation>
    </message>
    <message>
        <source>AdaptProcRegIndexDescription</source>
        <translation>Adaptation index of regulatory processes, ARPI = AMo/Mo</translation>
    </message>
    <message>
        <source>TP</source>
        <translation>TP</translation>
    </message>
    <message>
        <source>TPDescription</source>
        <translation>Observed spectrum frequency range (for TP)</translation>
    </message>
    <message>
        <source>HF</source>
        <translation>HF</translation>
    </message>
    <message>
        <source>HFDescription</source>
        <translation>High frequency range</translation>
    </message>
    <message>
        <source>LF</source>
        <translation>LF</translation>
    </message>
    <message>
        <source>LFDescription</source>
        <translation>Low frequency range</translation>
    </message>
    <message>
        <source>VLF</source>
        <translation>VLF</translation>
    </message>
    <message>
        <source>VLFDescription</source>
        <translation>Very low frequency range</translation>
    </message>
    <message>
        <source>HF_percent</source>
        <translation>HF%</translation>
    </message>
    <message>
        <source>HF_percentDescription</source>
        <translation>High frequency spectrum portion (%)</translation>
    </message>
    <message>
        <source>LF_percent</source>
        <translation>LF%</translation>
    </message>
    <message>
        <source>LF_percentDescription</source>
        <translation>Low frequency spectrum portion (%)</translation>
    </message>
    <message>
        <source>VLF_percent</source>
        <translation>VLF%</translation>
    </message>
    <message>
        <source>VLF_percentDescription</source>
        <translation>Very low frequency spectrum portion (%)</translation>
    </message>
    <message>
        <source>LFtoHF</source>
        <translation>LF/HF</translation>
    </message>
    <message>
        <source>LFtoHFDescription</source>
        <translation>Vagosympathetic interaction index</translation>
    </message>
    <message>
        <source>IC</source>
        <translation>IC</translation>
    </message>
    <message>
        <source>ICDescription</source>
        <translation>Index of centralization, IC = (LF + HF) / VLF</translation>
    </message>
</context>
<context>
    <name>Experiment</name>
    <message>
        <source>RR_TS</source>
        <translation>T, ms</translation>
    </message>
    <message>
        <source>RR_raw</source>
        <translation>RR, ms</translation>
    </message>
    <message>
        <source>params</source>
        <translation>Param</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Deviation</translation>
    </message>
    <message>
        <source>values</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Values</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>Intervallogramm</source>
        <translation>Intervallogramm</translation>
    </message>
    <message>
        <source>О</source>
        <translation>S</translation>
    </message>
    <message>
        <source>No channels!</source>
        <translation>No channels!</translation>
    </message>
</context>
<context>
    <name>RRAlgorithm</name>
    <message>
        <source>ECG</source>
        <translation>ECG</translation>
    </message>
    <message>
        <source>PeakDetector</source>
        <translation>Peak detector</translation>
    </message>
</context>
</TS>
