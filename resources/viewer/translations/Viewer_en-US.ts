<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Generic</name>
    <message><source>Open</source><translation>Open</translation></message>
    <message><source>Название эксперимента</source><translation>Experiment title</translation></message>
    <message><source>View signals</source><translation>View signals</translation></message>
    <message><source>View visual layout</source><translation>View visual layout</translation></message>
    <message><source>Play</source><translation>Play</translation></message>
    <message><source>Pause</source><translation>Pause</translation></message>
    <message><source>1 second back</source><translation>1 second back</translation></message>
    <message><source>1 second forward</source><translation>1 second forward</translation></message>
    <message><source>ECG</source><translation>ECG</translation></message>
    <message><source>Open ECG analysis</source><translation>Open ECG analysis</translation></message>
    <message><source>Hz</source><translation>Hz</translation></message>
    <message><source>uV</source><translation>uV</translation></message>
    <message><source>s</source><translation>s</translation></message>
    <message><source>m-g</source><translation>mg</translation></message>
    <message><source>dps</source><translation>dps</translation></message>
    <message><source>LPF</source><translation>Low-pass</translation></message>
    <message><source>HPF</source><translation>High-pass</translation></message>
    <message><source>Channel</source><translation>Channel</translation></message>
    <message><source>Smoothing</source><translation>Smoothing</translation></message>
    <message><source>Offset</source><translation>Offset</translation></message>
    <message><source>Auto</source><translation>Automatic offset</translation></message>
    <message><source>Show these only</source><translation>Show these only</translation></message>
    <message><source>Hide these only</source><translation>Hide these only</translation></message>
    <message><source>Open EDF in separate tab</source><translation>Open EDF in separate tab</translation></message>
    <message><source>Open original BDF in separate tab</source><translation>Open original BDF in separate tab</translation></message>
    <message><source>Show this source only</source><translation>Show this source only</translation></message>
    <message><source>Show all other sources</source><translation>Show all other sources</translation></message>
    <message><source>Hide this source</source><translation>Hide this source</translation></message>
    <message><source>Show all</source><translation>Show all</translation></message>
    <message><source>Rename</source><translation>Rename</translation></message>
    <message><source>File info</source><translation>File info</translation></message>
    <message><source>Set title</source><translation>Set title</translation></message>
    <message><source>Code</source><translation>Code</translation></message>
    <message><source>Additional</source><translation>Additional</translation></message>
    <message><source>DOB</source><translation>Date of birth</translation></message>
    <message><source>Gender</source><translation>Gender</translation></message>
    <message><source>Recording info</source><translation>Recording info</translation></message>
    <message><source>Equipment/device</source><translation>Equipment/device</translation></message>
    <message><source>Record date</source><translation>Record date</translation></message>
    <message><source>Sampling rate</source><translation>Sampling rate</translation></message>
    <message><source>Channel amount</source><translation>Channel amount</translation></message>
    <message><source>Channels</source><translation>Channels</translation></message>
    <message><source>Duration</source><translation>Duration</translation></message>
    <message><source>Location</source><translation>Location</translation></message>
    <message><source>Show containing folder</source><translation>Show containing folder</translation></message>
    <message><source>Export to spreadsheet</source><translation>Export to spreadsheet</translation></message>
    <message><source>Download file</source><translation>Download file</translation></message>
    <message><source>Download all as .zip</source><translation>Download all as .zip</translation></message>
    <message><source>Remove record</source><translation>Remove record</translation></message>
    <message><source>Cannot save file</source><translation>Cannot save file</translation></message>
    <message><source>The experiment card could not be saved: %1</source><translation>The experiment card could not be saved: %1</translation></message>
    <message><source>Report</source><translation>Report</translation></message>
    <message><source>Device</source><translation>Device</translation></message>
    <message><source>Average</source><translation>Average</translation></message>
    <message><source>Instantaneous power</source><translation>Instantaneous power</translation></message>
    <message><source>Time сonstant</source><translation>Time сonstant</translation></message>
    <message><source>Export report</source><translation>Export report</translation></message>
    <message><source>EMGShowViewedAverage</source><translation>Show viewed EMG avg.</translation></message>
    <message><source>EMGShowTotalAverage</source><translation>Show whole EMG avg.</translation></message>
    <message><source>VisualEmgLowerLimit</source><translation>EMG lower limit</translation></message>
    <message><source>VisualEmgUpperLimit</source><translation>EMG upper limit</translation></message>
</context>
<context>
    <name>PageViewRecord</name>
    <message><source>Name</source><translation>Name</translation></message>
    <message><source>Отчёт по спектральным показателям</source><translation>Spectral values report</translation></message>
    <message><source>Edit experiment title</source><translation>Edit experiment title</translation></message>
    <message><source>Sources</source><translation>Sources</translation></message>
    <message><source>Navigator</source><translation>Navigator</translation></message>
    <message><source>Signals</source><translation>Signals</translation></message>
    <message><source>Media</source><translation>Media</translation></message>
    <message><source>Gaps</source><translation>Gaps</translation></message>
    <message><source>No annotations</source><translation>No annotations</translation></message>
    <message><source>Отчёт</source><translation>Report</translation></message>
    <message><source>An XLSX workbook: every record's indices averaged in windows of the time constant, a row for each window, and their averages over the whole record (for an EMG record, its mean amplitude).</source><translation>An XLSX workbook: every record's indices averaged in windows of the time constant, a row for each window, and their averages over the whole record (for an EMG record, its mean amplitude).</translation></message>
    <message><source>Save zip</source><translation>Save zip</translation></message>
    <message><source>Zip-archive</source><translation>Zip-archive</translation></message>
    <message><source>Save report</source><translation>Save report</translation></message>
    <message><source>Record cut short</source><translation>Record cut short</translation></message>
    <message><source>%1 is cut short: its header declares %2 data records (%3 s), the file holds %4 (%5 s). The records it holds are shown.</source><translation>%1 is cut short: its header declares %2 data records (%3 s), the file holds %4 (%5 s). The records it holds are shown.</translation></message>
    <message><source>Data records</source><translation>Data records</translation></message>
    <message><source>%1 of the %2 its header declares: the file is cut short</source><translation>%1 of the %2 its header declares: the file is cut short</translation></message>
</context>
<context>
    <name>SubjectGender</name>
    <message><source>Male</source><translation>Male</translation></message>
    <message><source>Female</source><translation>Female</translation></message>
    <message><source>Unspecified</source><translation>Unspecified</translation></message>
</context>
<context>
    <name>PageRhythmic</name>
    <message><source>Min</source><translation>Min</translation></message>
    <message><source>Max</source><translation>Max</translation></message>
    <message><source>Avg</source><translation>Average</translation></message>
    <message><source>A</source><translation>Signal</translation></message>
</context>
</TS>
