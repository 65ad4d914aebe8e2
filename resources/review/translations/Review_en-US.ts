<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DataExportWidget</name>
    <message><source>CSV (*.csv)</source><translation>CSV (*.csv)</translation></message>
    <message><source>TXT (*.txt)</source><translation>TXT (*.txt)</translation></message>
    <message><source>ch</source><translation>ch</translation></message>
    <message><source>No files for export</source><translation>No files for export</translation></message>
    <message><source>Choose export path</source><translation>Choose export path</translation></message>
    <message><source>Empty export filename</source><translation>Empty export filename</translation></message>
    <message><source>Replace existing file?</source><translation>Replace existing file?</translation></message>
    <message><source>Cannot save file</source><translation>Cannot save file</translation></message>
</context>
<context>
    <name>Generic</name>
    <message><source>Alpha</source><translation>Alpha</translation></message>
    <message><source>Beta</source><translation>Beta</translation></message>
    <message><source>Gamma</source><translation>Gamma</translation></message>
    <message><source>Delta</source><translation>Delta</translation></message>
    <message><source>Theta</source><translation>Theta</translation></message>
    <message><source>PowerIndex</source><translation>Power index, %</translation></message>
    <message><source>PowerSum</source><translation>Power, uV²/Hz</translation></message>
    <message><source>SumQuad</source><translation>Sum of Power, uV²</translation></message>
    <message><source>Percent</source><translation>Percentage, %</translation></message>
    <message><source>Dominant</source><translation>Dominant frequency, Hz</translation></message>
    <message><source>Sum</source><translation>Sum, uV</translation></message>
    <message><source>Avg</source><translation>Average, uV</translation></message>
    <message><source>Amplitude</source><translation>Amplitude, uV</translation></message>
    <message><source>MaxAmplitude</source><translation>Max amplitude, uV</translation></message>
    <message><source>BetweenAnnotations</source><translation>By labels (annotations)</translation></message>
    <message><source>ExportARDValues</source><translation>Export ARD values</translation></message>
    <message><source>AnnotationIntervalGlueMs</source><translation>Label interval glue</translation></message>
    <message><source>DataWindowSeconds</source><translation>Data window</translation></message>
    <message><source>RemoveArtifacts</source><translation>Remove artifacts</translation></message>
    <message><source>JoinChannels</source><translation>Average over symmetric channels</translation></message>
    <message><source>Decimals</source><translation>Decimal places</translation></message>
    <message><source>ARDIndexes</source><translation>ARD indexes</translation></message>
    <message><source>1.General</source><translation>1. General</translation></message>
    <message><source>2.EEGRhythms</source><translation>2. EEG rhythms</translation></message>
    <message><source>3.EEGIndexes</source><translation>3. EEG indexes</translation></message>
    <message><source>4. ARD values</source><translation>4. ARD values</translation></message>
    <message><source>Create</source><translation>Create</translation></message>
    <message><source>meditation</source><translation>Meditation</translation></message>
    <message><source>concentration</source><translation>Concentration</translation></message>
    <message><source>attention</source><translation>Attention</translation></message>
    <message><source>smr</source><translation>SMR</translation></message>
    <message><source>Export</source><translation>Export</translation></message>
    <message><source>Cancel</source><translation>Cancel</translation></message>
    <message><source>Cannot save file</source><translation>Cannot save file</translation></message>
    <message><source>Sampling rate</source><translation>Sampling rate</translation></message>
</context>
<context>
    <name>OfflineSignalGraphic</name>
    <message><source>The file holds no signals.</source><translation>The file holds no signals.</translation></message>
    <message><source>The file holds no signals, only annotations.</source><translation>The file holds no signals, only annotations.</translation></message>
</context>
<context>
    <name>RecordSpectralExportDialog</name>
    <message><source>Периодов</source><translation>Periods</translation></message>
    <message><source>Current settings for current file&lt;br&gt;give no periods for analysis</source><translation>Current settings for current file&lt;br&gt;give no periods for analysis</translation></message>
    <message><source>ЧСС, уд./мин</source><translation>Pulse, bpm</translation></message>
    <message><source>The record cannot be read</source><translation>The record cannot be read</translation></message>
    <message><source>An EMG record: the report takes EEG and ECG records only</source><translation>An EMG record: the report takes EEG and ECG records only</translation></message>
    <message><source>No channel is named "O1" or "Fp1" (EEG) or "ECG": the record takes no part in the report</source><translation>No channel is named "O1" or "Fp1" (EEG) or "ECG": the record takes no part in the report</translation></message>
    <message><source>No R peaks: the record's HRV settings file is missing or holds none, so the heart rate is 0</source><translation>No R peaks: the record's HRV settings file is missing or holds none, so the heart rate is 0</translation></message>
    <message><source>No RR interval of 0.4 to 2 s within the period, so the heart rate is 0</source><translation>No RR interval of 0.4 to 2 s within the period, so the heart rate is 0</translation></message>
    <message><source>The period holds no samples of the record, so its cells are 0</source><translation>The period holds no samples of the record, so its cells are 0</translation></message>
    <message><source>Every channel is artifact throughout the period, so its cells are 0 (with "Remove artifacts" off the period is analysed as it is)</source><translation>Every channel is artifact throughout the period, so its cells are 0 (with "Remove artifacts" off the period is analysed as it is)</translation></message>
    <message><source>Channels %1 are artifact throughout the period and give no values</source><translation>Channels %1 are artifact throughout the period and give no values</translation></message>
    <message><source>every period</source><translation>every period</translation></message>
    <message><source>and %1 more</source><translation>and %1 more</translation></message>
    <message><source>Record</source><translation>Record</translation></message>
    <message><source>Periods</source><translation>Periods</translation></message>
    <message><source>Why there are no values</source><translation>Why there are no values</translation></message>
    <message><source>No values</source><translation>No values</translation></message>
</context>
</TS>
