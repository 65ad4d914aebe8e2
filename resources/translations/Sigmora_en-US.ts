<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Generic</name>
    <message>
        <source>Cannot start because</source>
        <translation>Cannot start because</translation>
    </message>
    <message>
        <source>No program to open it was found on this computer.</source>
        <translation>No program to open it was found on this computer.</translation>
    </message>
    <message>
        <source>the required web ports (%1) are already in use.

Please close all other apps using these ports.</source>
        <translation>the required web ports (%1) are already in use.

Please close all other apps using these ports.</translation>
    </message>
    <message>
        <source>Automontage</source>
        <translation>Automontage</translation>
    </message>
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
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>ColorTheme</source>
        <translation>Color theme</translation>
    </message>
    <message>
        <source>ShowMaximized</source>
        <translation>Start window maximized</translation>
    </message>
    <message>
        <source>FramelessWindow</source>
        <translation>Frameless style</translation>
    </message>
    <message>
        <source>StartupBehaviorAction</source>
        <translation>On startup</translation>
    </message>
    <message>
        <source>VideoRecordingQuality</source>
        <translation>Video record quality</translation>
    </message>
    <message>
        <source>Antialiasing</source>
        <translation>Antialiasing</translation>
    </message>
    <message>
        <source>ExportBehavior</source>
        <translation>On export</translation>
    </message>
    <message>
        <source>ExportDataInterpolation</source>
        <translation>Data interpolation</translation>
    </message>
    <message>
        <source>CloseExportDialogOnSuccess</source>
        <translation>Close export dialog on success</translation>
    </message>
    <message>
        <source>VisualYScale</source>
        <translation>Vertical scale</translation>
    </message>
    <message>
        <source>VisualXSeconds</source>
        <translation>Horizontal scale</translation>
    </message>
    <message>
        <source>1.Common</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>7.Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>uV</source>
        <translation>uV</translation>
    </message>
    <message>
        <source>uV/mm</source>
        <translation>uV/mm</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>mm/s</source>
        <translation>mm/s</translation>
    </message>
    <message>
        <source>ServerPort</source>
        <translation>Port (WebSockets)</translation>
    </message>
    <message>
        <source>ServerPort2</source>
        <translation>Port (HTTP)</translation>
    </message>
    <message>
        <source>ServerIdleTimeoutSeconds</source>
        <translation>Idle connection time-out</translation>
    </message>
    <message>
        <source>ServerMaxConnections</source>
        <translation>Connections at most</translation>
    </message>
    <message>
        <source>ServerBodyLimitMB</source>
        <translation>Largest request</translation>
    </message>
    <message>
        <source>ServerQueueLimitMB</source>
        <translation>Unread replies per client at most</translation>
    </message>
    <message>
        <source>EnableVirtualDevices</source>
        <translation>Virtual devices</translation>
    </message>
    <message>
        <source>ShowLostPackets</source>
        <translation>Show packet status</translation>
    </message>
    <message>
        <source>EEG_HPF</source>
        <translation>High-pass</translation>
    </message>
    <message>
        <source>EEG_LPF</source>
        <translation>Low-pass</translation>
    </message>
    <message>
        <source>EEG_BSF</source>
        <translation>Band-stop</translation>
    </message>
    <message>
        <source>EEG_BSF_Sequence</source>
        <translation>Band stop for subharmonics</translation>
    </message>
    <message>
        <source>SpectrumWindowSizeSeconds</source>
        <translation>Spectrum: window size</translation>
    </message>
    <message>
        <source>SpectrumWindowOverlapSeconds</source>
        <translation>Spectrum: window step</translation>
    </message>
    <message>
        <source>SpectrumHammingWindowPercent</source>
        <translation>Spectrum: Hamming window</translation>
    </message>
    <message>
        <source>AlgsVisibleSeconds</source>
        <translation>Algorithms visual scale</translation>
    </message>
    <message>
        <source>MeditationChannels</source>
        <translation>Meditation: channels</translation>
    </message>
    <message>
        <source>MeditationLowThresholdHistory</source>
        <translation>Meditation: low threshold history</translation>
    </message>
    <message>
        <source>MeditationTopThresholdHistory</source>
        <translation>Meditation: top threshold history</translation>
    </message>
    <message>
        <source>MeditationSmoothing</source>
        <translation>Meditation: smoothing</translation>
    </message>
    <message>
        <source>MeditationLimitTo100</source>
        <translation>Meditation: limit to 100%</translation>
    </message>
    <message>
        <source>MeditationMinFrequency</source>
        <translation>Meditation: min frequency</translation>
    </message>
    <message>
        <source>MeditationMaxFrequency</source>
        <translation>Meditation: max frequency</translation>
    </message>
    <message>
        <source>ConcentrationChannels</source>
        <translation>Concentration: channels</translation>
    </message>
    <message>
        <source>ConcentrationLowThresholdHistory</source>
        <translation>Concentration: low threshold history</translation>
    </message>
    <message>
        <source>ConcentrationTopThresholdHistory</source>
        <translation>Concentration: top threshold history</translation>
    </message>
    <message>
        <source>ConcentrationSmoothing</source>
        <translation>Concentration: smoothing</translation>
    </message>
    <message>
        <source>ConcentrationLimitTo100</source>
        <translation>Concentration: limit to 100%</translation>
    </message>
    <message>
        <source>ConcentrationMinFrequency</source>
        <translation>Concentration: min frequency</translation>
    </message>
    <message>
        <source>ConcentrationMaxFrequency</source>
        <translation>Concentration: max frequency</translation>
    </message>
    <message>
        <source>ECG_HPF</source>
        <translation>High-pass</translation>
    </message>
    <message>
        <source>ECG_LPF</source>
        <translation>Low-pass</translation>
    </message>
    <message>
        <source>ECG_BSF</source>
        <translation>Band-stop</translation>
    </message>
    <message>
        <source>ECG_BSF_Sequence</source>
        <translation>Band stop for subharmonics</translation>
    </message>
    <message>
        <source>PPG_HPF</source>
        <translation>PPG: HPF</translation>
    </message>
    <message>
        <source>PPG_LPF</source>
        <translation>PPG: LPF</translation>
    </message>
    <message>
        <source>PPG_BSF</source>
        <translation>PPG: BSF</translation>
    </message>
    <message>
        <source>GSR_HPF</source>
        <translation>GSR: HPF</translation>
    </message>
    <message>
        <source>GSR_LPF</source>
        <translation>GSR: LPF</translation>
    </message>
    <message>
        <source>GSR_BSF</source>
        <translation>GSR: BSF</translation>
    </message>
    <message>
        <source>Resp_HPF</source>
        <translation>Resp: HPF</translation>
    </message>
    <message>
        <source>Resp_LPF</source>
        <translation>Resp: LPF</translation>
    </message>
    <message>
        <source>Resp_BSF</source>
        <translation>Resp: BSF</translation>
    </message>
    <message>
        <source>EMG_HPF</source>
        <translation>High-pass</translation>
    </message>
    <message>
        <source>EMG_LPF</source>
        <translation>Low-pass</translation>
    </message>
    <message>
        <source>EMG_BSF</source>
        <translation>Band-stop</translation>
    </message>
    <message>
        <source>EEMG_SavitskyGolay</source>
        <translation>Envelope smoothing</translation>
    </message>
    <message>
        <source>EMG_LedFeedback</source>
        <translation>Tension LED feedback</translation>
    </message>
    <message>
        <source>EMGUseConstant</source>
        <translation>Remove constant</translation>
    </message>
    <message>
        <source>EMGMinFilter</source>
        <translation>Dynamic filter</translation>
    </message>
    <message>
        <source>EnvelopedEMG</source>
        <translation>Enveloped EMG</translation>
    </message>
    <message>
        <source>ShowEMGFilled</source>
        <translation>Filled EMG display</translation>
    </message>
    <message>
        <source>EMGLineThickness</source>
        <translation>Line thickness</translation>
    </message>
    <message>
        <source>ShowAccData</source>
        <translation>Show accelerometer data</translation>
    </message>
    <message>
        <source>VisualAccYScale</source>
        <translation>Accelerometer scale</translation>
    </message>
    <message>
        <source>VisualGyroYScale</source>
        <translation>Gyroscope scale</translation>
    </message>
    <message>
        <source>SyncAnnotation</source>
        <translation>Add synchro annotations</translation>
    </message>
    <message>
        <source>DimensionRR</source>
        <translation>Dimension</translation>
    </message>
    <message>
        <source>ECGxMMPerSecond</source>
        <translation>Horizontal scale</translation>
    </message>
    <message>
        <source>ECGyUVPerMM</source>
        <translation>Vertical scale</translation>
    </message>
    <message>
        <source>ExportFormatListName</source>
        <translation>Spreadsheet list name format</translation>
    </message>
    <message>
        <source>RodentVLF</source>
        <translation>VLF</translation>
    </message>
    <message>
        <source>RodentLF</source>
        <translation>LF</translation>
    </message>
    <message>
        <source>RodentHF</source>
        <translation>HF</translation>
    </message>
    <message>
        <source>RodentUHF</source>
        <translation>UHF</translation>
    </message>
    <message>
        <source>RodentTP</source>
        <translation>SF</translation>
    </message>
    <message>
        <source>HumanVLF</source>
        <translation>VLF</translation>
    </message>
    <message>
        <source>HumanLF</source>
        <translation>LF</translation>
    </message>
    <message>
        <source>HumanHF</source>
        <translation>HF</translation>
    </message>
    <message>
        <source>HumanUHF</source>
        <translation>UHF</translation>
    </message>
    <message>
        <source>HumanTP</source>
        <translation>SF</translation>
    </message>
    <message>
        <source>LX2_Frequency</source>
        <translation>Vexamo: sampling rate</translation>
    </message>
    <message>
        <source>EmgKora_Frequency</source>
        <translation>EMG-KORA: sampling rate</translation>
    </message>
    <message>
        <source>EmsKora_eEMG_AveragingWindow</source>
        <translation>EMG-KORA: averaging window (eEMG)</translation>
    </message>
    <message>
        <source>EmgKora_AccelerometerRange</source>
        <translation>EMG-KORA: accelerometer range</translation>
    </message>
    <message>
        <source>EmgKora_GyroRange</source>
        <translation>EMG-KORA: gyroscope range</translation>
    </message>
    <message>
        <source>EcgKora_Frequency</source>
        <translation>ECG-KORA: sampling rate</translation>
    </message>
    <message>
        <source>EcgKora_AccelerometerRange</source>
        <translation>ECG-KORA: accelerometer range</translation>
    </message>
    <message>
        <source>ShowRSSI</source>
        <translation>Show RSSI</translation>
    </message>
    <message>
        <source>ArdenaUseLatestFirmwareOptions</source>
        <translation>Use Ardena exchange optimizations</translation>
    </message>
    <message>
        <source>2.Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>4.EEGFilters</source>
        <translation>EEG</translation>
    </message>
    <message>
        <source>5.EMGFilters</source>
        <translation>EMG</translation>
    </message>
    <message>
        <source>6.ECGFilters</source>
        <translation>ECG</translation>
    </message>
    <message>
        <source>6.PPGFilters</source>
        <translation>PPG/GSR/Resp</translation>
    </message>
    <message>
        <source>BSF_SequenceDescription</source>
        <translation>Sequential filters up to half of sampling rate (e.g. for 50 Hz filter and 500 Hz sampling rate the filter sequence will be 50, 100, 150, 200, 250 Hz)</translation>
    </message>
    <message>
        <source>VisualAccYScaleDescription</source>
        <translation>Accelerometer data scale in terms of millimeters per 'g'</translation>
    </message>
    <message>
        <source>VisualGyroYScaleDescription</source>
        <translation>Gyroscope data scale in terms of millimeters per 'dps'(°/s, degrees per second)</translation>
    </message>
    <message>
        <source>mm/g</source>
        <translation>mm/g</translation>
    </message>
    <message>
        <source>m-g</source>
        <translation>mg</translation>
    </message>
    <message>
        <source>mm/dps</source>
        <translation>mm/dps</translation>
    </message>
    <message>
        <source>dps</source>
        <translation>dps</translation>
    </message>
    <message>
        <source>RodentVLFDescription</source>
        <translation>Very low frequency range</translation>
    </message>
    <message>
        <source>RodentLFDescription</source>
        <translation>Low frequency range</translation>
    </message>
    <message>
        <source>RodentHFDescription</source>
        <translation>High frequency range</translation>
    </message>
    <message>
        <source>RodentUHFDescription</source>
        <translation>Ultra high frequency range</translation>
    </message>
    <message>
        <source>RodentTPDescription</source>
        <translation>Max observed spectrum frequency (for SF)</translation>
    </message>
    <message>
        <source>HumanVLFDescription</source>
        <translation>Very low frequency range</translation>
    </message>
    <message>
        <source>HumanLFDescription</source>
        <translation>Low frequency range</translation>
    </message>
    <message>
        <source>HumanHFDescription</source>
        <translation>High frequency range</translation>
    </message>
    <message>
        <source>HumanUHFDescription</source>
        <translation>Ultra high frequency range</translation>
    </message>
    <message>
        <source>HumanTPDescription</source>
        <translation>Observed spectrum frequency range (for SF)</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>ServerListenAddress</source>
        <translation>Listen address</translation>
    </message>
    <message>
        <source>ServerAccessToken</source>
        <translation>Access token</translation>
    </message>
    <message>
        <source>ServerAllowedOrigins</source>
        <translation>Allowed page origins</translation>
    </message>
    <message>
        <source>ServerFileLimitMB</source>
        <translation>Largest exchange file</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>LastName</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>FirstName</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>MiddleName</source>
        <translation>Middle name</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>DOB</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>UpdateServiceAddress</source>
        <translation>Update service address</translation>
    </message>
    <message>
        <source>RRDetector</source>
        <translation>R-peak detector</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Developers</source>
        <translation>Developers</translation>
    </message>
    <message>
        <source>Not listed in this build</source>
        <translation>Not listed in this build</translation>
    </message>
    <message>
        <source>ChangeLog</source>
        <translation>ChangeLog</translation>
    </message>
    <message>
        <source>Open change log</source>
        <translation>Open change log</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Open app manual</source>
        <translation>Open app manual</translation>
    </message>
    <message>
        <source>Open API in browser</source>
        <translation>Open API in browser</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>Open link</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Show in folder</translation>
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
    <message>
        <source>Remove algorithm</source>
        <translation>Remove algorithm</translation>
    </message>
    <message>
        <source>Set/unset limit to 100</source>
        <translation>Set/unset limit to 100</translation>
    </message>
    <message>
        <source>Auto norm options</source>
        <translation>Auto norm options</translation>
    </message>
    <message>
        <source>Set default to</source>
        <translation>Set default to</translation>
    </message>
    <message>
        <source>The starting (lower) frequency of range, Hz</source>
        <translation>The starting (lower) frequency of range, Hz</translation>
    </message>
    <message>
        <source>The ending (higher) frequency of range, Hz</source>
        <translation>The ending (higher) frequency of range, Hz</translation>
    </message>
    <message>
        <source>Selected channels, e.g. &apos;Fp1, Fp2&apos;. Leave blank to use all device channels</source>
        <translation>Selected channels, e.g. &apos;Fp1, Fp2&apos;. Leave blank to use all device channels</translation>
    </message>
    <message>
        <source>Result value calculation mode in case of multiple channels:&lt;br&gt;● &lt;b&gt;Average&lt;/b&gt; - calculate the mean from all channels&lt;br&gt;● &lt;b&gt;Min&lt;/b&gt; - choose the least value between channels&lt;br&gt;● &lt;b&gt;Max&lt;/b&gt; - choose the most value of channels</source>
        <translation>Result value calculation mode in case of multiple channels:&lt;br&gt;● &lt;b&gt;Average&lt;/b&gt; - calculate the mean from all channels&lt;br&gt;● &lt;b&gt;Min&lt;/b&gt; - choose the least value between channels&lt;br&gt;● &lt;b&gt;Max&lt;/b&gt; - choose the most value of channels</translation>
    </message>
</context>
<context>
    <name>CustomMathEditor</name>
    <message>
        <source>Пример заполнения</source>
        <translation>Example</translation>
    </message>
    <message>
        <source>Add algorithm</source>
        <translation>Add algorithm</translation>
    </message>
    <message>
        <source>Rhythm</source>
        <translation>Rhythm</translation>
    </message>
    <message>
        <source>Math function</source>
        <translation>Math function</translation>
    </message>
    <message>
        <source>Text mode</source>
        <translation>Text mode</translation>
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
    <message>
        <source>Computed from the intervals within 0.7-1.3 of the median of the 31 intervals around each; intervals next to ectopic beats that pass this test stay in.</source>
        <translation>Computed from the intervals within 0.7-1.3 of the median of the 31 intervals around each; intervals next to ectopic beats that pass this test stay in.</translation>
    </message>
    <message>
        <source>Divided by the number of intervals, not by the number of differences.</source>
        <translation>Divided by the number of intervals, not by the number of differences.</translation>
    </message>
    <message>
        <source>Power of the intervals resampled at 4 Hz, by Welch&apos;s method with Hann segments of 128 s.</source>
        <translation>Power of the intervals resampled at 4 Hz, by Welch&apos;s method with Hann segments of 128 s.</translation>
    </message>
    <message>
        <source>Spectrum smoothing is on (the default): each interval is first the mean of five beats, which removes most of HF and part of LF.</source>
        <translation>Spectrum smoothing is on (the default): each interval is first the mean of five beats, which removes most of HF and part of LF.</translation>
    </message>
    <message>
        <source>Spectrum smoothing is off: the intervals are analysed as they are.</source>
        <translation>Spectrum smoothing is off: the intervals are analysed as they are.</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>The R-peak annotation found no usable beats in %1% of the record (noise, artefact or no complexes there), so the RR intervals and indices rest on the rest. The "Peak detector" setting of the R-peak detector may suit this record better.</source>
        <translation>The R-peak annotation found no usable beats in %1% of the record (noise, artefact or no complexes there), so the RR intervals and indices rest on the rest. The "Peak detector" setting of the R-peak detector may suit this record better.</translation>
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
<context>
    <name>StudioLanguage</name>
    <message>
        <source>ru_RU</source>
        <translation>Русский (RU)</translation>
    </message>
    <message>
        <source>en_US</source>
        <translation>English (EN)</translation>
    </message>
</context>
<context>
    <name>StartupBehavior</name>
    <message>
        <source>Startup_ShowPreviousSession</source>
        <translation>Restore previous session</translation>
    </message>
    <message>
        <source>Startup_ShowStartPage</source>
        <translation>Show start page</translation>
    </message>
</context>
<context>
    <name>Quality</name>
    <message>
        <source>VeryLowQuality</source>
        <translation>Very low</translation>
    </message>
    <message>
        <source>LowQuality</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>NormalQuality</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>HighQuality</source>
        <translation>High</translation>
    </message>
    <message>
        <source>VeryHighQuality</source>
        <translation>Very high</translation>
    </message>
</context>
<context>
    <name>ExportActionBehavior</name>
    <message>
        <source>OnExportOpenFolder</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>OnExportOpenFile</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>OnExportDoNothing</source>
        <translation>Do nothing</translation>
    </message>
</context>
<context>
    <name>InterpolationVariant</name>
    <message>
        <source>Bicubic</source>
        <translation>Bicubic</translation>
    </message>
    <message>
        <source>Bilinear</source>
        <translation>Bilinear</translation>
    </message>
</context>
<context>
    <name>ColorThemeEnum</name>
    <message>
        <source>System</source>
        <translation>System defined</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
</context>
<context>
    <name>LX2_Frequency</name>
    <message>
        <source>LX2_Frequency_125Hz</source>
        <translation>125 Hz</translation>
    </message>
    <message>
        <source>LX2_Frequency_250Hz</source>
        <translation>250 Hz</translation>
    </message>
    <message>
        <source>LX2_Frequency_500Hz</source>
        <translation>500 Hz</translation>
    </message>
    <message>
        <source>LX2_Frequency_1000Hz</source>
        <translation>1000 Hz</translation>
    </message>
</context>
<context>
    <name>EmgKora_Frequency</name>
    <message>
        <source>EmgKora_Frequency_1000Hz</source>
        <translation>1000 Hz</translation>
    </message>
    <message>
        <source>EmgKora_Frequency_2000Hz</source>
        <translation>2000 Hz</translation>
    </message>
</context>
<context>
    <name>EcgKora_Frequency</name>
    <message>
        <source>EcgKora_Frequency_500Hz</source>
        <translation>500 Hz</translation>
    </message>
    <message>
        <source>EcgKora_Frequency_1000Hz</source>
        <translation>1000 Hz</translation>
    </message>
    <message>
        <source>EcgKora_Frequency_2000Hz</source>
        <translation>2000 Hz</translation>
    </message>
</context>
<context>
    <name>ExG_Accelerometer</name>
    <message>
        <source>ExG_Accelerometer_pm2</source>
        <translation>±2 g</translation>
    </message>
    <message>
        <source>ExG_Accelerometer_pm4</source>
        <translation>±4 g</translation>
    </message>
    <message>
        <source>ExG_Accelerometer_pm8</source>
        <translation>±8 g</translation>
    </message>
    <message>
        <source>ExG_Accelerometer_pm16</source>
        <translation>±16 g</translation>
    </message>
</context>
<context>
    <name>ExG_Gyro</name>
    <message>
        <source>ExG_Gyro_pm125</source>
        <translation>±125 dps</translation>
    </message>
    <message>
        <source>ExG_Gyro_pm250</source>
        <translation>±250 dps</translation>
    </message>
    <message>
        <source>ExG_Gyro_pm500</source>
        <translation>±500 dps</translation>
    </message>
    <message>
        <source>ExG_Gyro_pm1000</source>
        <translation>±1000 dps (°/c)</translation>
    </message>
    <message>
        <source>ExG_Gyro_pm2000</source>
        <translation>±2000 dps</translation>
    </message>
</context>
<context>
    <name>ECGProcessingTemplate</name>
    <message>
        <source>Human</source>
        <translation>Human</translation>
    </message>
    <message>
        <source>Rodent</source>
        <translation>Rodent</translation>
    </message>
</context>
<context>
    <name>DimensionRR</name>
    <message>
        <source>BPM</source>
        <translation>bpm</translation>
    </message>
    <message>
        <source>MS</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
</context>
<context>
    <name>ExportListNameFormat</name>
    <message>
        <source>ExportList_Name_DateTime</source>
        <translation>Subject|Date</translation>
    </message>
    <message>
        <source>ExportList_DateTime</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>ExportList_Filename</source>
        <translation>Filename</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>Start record</source>
        <translation>Start record</translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation>Stop record</translation>
    </message>
    <message>
        <source>Horizontal scale</source>
        <translation>Horizontal scale</translation>
    </message>
    <message>
        <source>Vertical scale</source>
        <translation>Vertical scale</translation>
    </message>
    <message>
        <source>Press to lock vertical scale for all graphics</source>
        <translation>Press to lock vertical scale for all graphics</translation>
    </message>
    <message>
        <source>Press to unlock vertical scale for all graphics (individual scale)</source>
        <translation>Press to unlock vertical scale for all graphics (individual scale)</translation>
    </message>
    <message>
        <source>Show motion data</source>
        <translation>Show motion data</translation>
    </message>
    <message>
        <source>Hide motion data</source>
        <translation>Hide motion data</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>RSSI</source>
        <translation>RSSI</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Searching</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Rescan</translation>
    </message>
    <message>
        <source>Disconnect all</source>
        <translation>Disconnect all</translation>
    </message>
    <message>
        <source>Reconnect all</source>
        <translation>Reconnect all</translation>
    </message>
    <message>
        <source>Clear device list</source>
        <translation>Clear device list</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Meditation</source>
        <translation>Meditation</translation>
    </message>
    <message>
        <source>Concentration</source>
        <translation>Concentration</translation>
    </message>
    <message>
        <source>smr</source>
        <translation>SMR</translation>
    </message>
    <message>
        <source>attention</source>
        <translation>Attention</translation>
    </message>
</context>
<context>
    <name>AnnotationsWidget</name>
    <message>
        <source>Начало</source>
        <translation>Beginning</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>Ending</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Add annotation</source>
        <translation>Add annotation</translation>
    </message>
    <message>
        <source>The annotation list &quot;%1&quot; cannot be read: %2</source>
        <translation>The annotation list &quot;%1&quot; cannot be read: %2</translation>
    </message>
    <message>
        <source>The annotation list could not be saved to &quot;%1&quot;: %2</source>
        <translation>The annotation list could not be saved to &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>ReceiverManager</name>
    <message>
        <source>Connect to devices</source>
        <translation>Connect to devices</translation>
    </message>
    <message>
        <source>Searching for devices...</source>
        <translation>Searching for devices...</translation>
    </message>
    <message>
        <source>Search and assign devices</source>
        <translation>Search and assign devices</translation>
    </message>
</context>
<context>
    <name>DeviceConnectionDialog</name>
    <message>
        <source>Select devices to connect</source>
        <translation>Select devices to connect</translation>
    </message>
    <message>
        <source>Device search</source>
        <translation>Device search</translation>
    </message>
</context>
<context>
    <name>VisualSetupWidget</name>
    <message>
        <source>Place device</source>
        <translation>Place device</translation>
    </message>
    <message>
        <source>Сбросить положение всех устройств</source>
        <translation>Reset positions of all devices</translation>
    </message>
    <message>
        <source>Assign user</source>
        <translation>Assign user</translation>
    </message>
    <message>
        <source>Remove this device from view</source>
        <translation>Remove this device from view</translation>
    </message>
    <message>
        <source>Remove all not present devices from view</source>
        <translation>Remove all not present devices from view</translation>
    </message>
    <message>
        <source>Reset device position</source>
        <translation>Reset device position</translation>
    </message>
    <message>
        <source>Device flash</source>
        <translation>Device flash</translation>
    </message>
</context>
<context>
    <name>CoherencyTableView</name>
    <message>
        <source>Подключите устройства</source>
        <translation>Please connect devices</translation>
    </message>
    <message>
        <source>Coherency compares two devices or more: connect one more</source>
        <translation>Coherency compares two devices or more: connect one more</translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <source>Для выбора камеры
нажмите правой кнопкой мыши
 по этой области</source>
        <translation>To select a camera
click this area with
the right mouse button</translation>
    </message>
    <message>
        <source>Ожидание камеры</source>
        <translation>Awaiting camera</translation>
    </message>
    <message>
        <source>Не выбрано</source>
        <translation>Not selected</translation>
    </message>
    <message>
        <source>In use</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>No available cameras</source>
        <translation>No available cameras</translation>
    </message>
</context>
<context>
    <name>PageCamera</name>
    <message>
        <source>Запись</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Capture photo</source>
        <translation>Capture photo</translation>
    </message>
    <message>
        <source>The camera could not start recording</source>
        <translation>The camera could not start recording</translation>
    </message>
    <message>
        <source>The photo could not be saved: %1</source>
        <translation>The photo could not be saved: %1</translation>
    </message>
</context>
<context>
    <name>HTWSGuard</name>
    <message>
        <source>The command server takes no new connections: the studio has no file descriptors left</source>
        <translation>The command server takes no new connections: the studio has no file descriptors left</translation>
    </message>
    <message>
        <source>The command server takes new connections again</source>
        <translation>The command server takes new connections again</translation>
    </message>
</context>
<context>
    <name>InterruptedExperiments</name>
    <message>
        <source>The experiment %1 was interrupted: its record files were finished with %2 s of signal</source>
        <translation>The experiment %1 was interrupted: its record files were finished with %2 s of signal</translation>
    </message>
    <message>
        <source>Not every record file of %1 could be finished: %2</source>
        <translation>Not every record file of %1 could be finished: %2</translation>
    </message>
    <message>
        <source>The card of %1 could not be written</source>
        <translation>The card of %1 could not be written</translation>
    </message>
    <message>
        <source>%1 of %2 was taken from the copy its close had made whole</source>
        <translation>%1 of %2 was taken from the copy its close had made whole</translation>
    </message>
    <message>
        <source>The copy of %1 of %2 that its close had not finished was removed</source>
        <translation>The copy of %1 of %2 that its close had not finished was removed</translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) kept in the journal of %1 of %2 were placed in it</source>
        <translation>
            <numerusform>%n annotation kept in the journal of %1 of %2 was placed in it</numerusform>
            <numerusform>%n annotations kept in the journal of %1 of %2 were placed in it</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2 lacked the second it was killed in: it was added without signal, for the annotations made in it</source>
        <translation>%1 of %2 lacked the second it was killed in: it was added without signal, for the annotations made in it</translation>
    </message>
    <message numerus="yes">
        <source>%n more line(s) of the journal of %1 of %2 were changed or left out</source>
        <translation>
            <numerusform>%n more line of the journal of %1 of %2 was changed or left out</numerusform>
            <numerusform>%n more lines of the journal of %1 of %2 were changed or left out</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>InterruptedRecord</name>
    <message>
        <source>the header is cut short</source>
        <translation>the header is cut short</translation>
    </message>
    <message>
        <source>the header names no signals</source>
        <translation>the header names no signals</translation>
    </message>
    <message>
        <source>the header's size does not fit its signals</source>
        <translation>the header's size does not fit its signals</translation>
    </message>
    <message>
        <source>the header has no record duration</source>
        <translation>the header has no record duration</translation>
    </message>
    <message>
        <source>a signal has no sample count</source>
        <translation>a signal has no sample count</translation>
    </message>
    <message>
        <source>the records hold no samples</source>
        <translation>the records hold no samples</translation>
    </message>
    <message>
        <source>the file does not open: %1</source>
        <translation>the file does not open: %1</translation>
    </message>
    <message>
        <source>the file does not take annotations (code %1)</source>
        <translation>the file does not take annotations (code %1)</translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) of its journal could not be placed: %1</source>
        <translation>
            <numerusform>%n annotation of its journal could not be placed: %1</numerusform>
            <numerusform>%n annotations of its journal could not be placed: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>the file could not be written</translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) of its journal have no second of signal to go into (%1); the journal keeps them</source>
        <translation>
            <numerusform>%n annotation of its journal has no second of signal to go into (%1); the journal keeps it</numerusform>
            <numerusform>%n annotations of its journal have no second of signal to go into (%1); the journal keeps them</numerusform>
        </translation>
    </message>
    <message>
        <source>code %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>line %1 of its journal could not be read and was left out</source>
        <translation>line %1 of its journal could not be read and was left out</translation>
    </message>
    <message>
        <source>line %1 of its journal put an annotation before the record's start; it was placed at its start</source>
        <translation>line %1 of its journal put an annotation before the record's start; it was placed at its start</translation>
    </message>
    <message>
        <source>line %1 of its journal put an annotation after the record's end; it was placed at its end, %2 s</source>
        <translation>line %1 of its journal put an annotation after the record's end; it was placed at its end, %2 s</translation>
    </message>
    <message>
        <source>line %1 of its journal gave an annotation a duration past the record's end; it now ends there</source>
        <translation>line %1 of its journal gave an annotation a duration past the record's end; it now ends there</translation>
    </message>
</context>
<context>
    <name>EDFReader</name>
    <message>
        <source>%1 is too big to open</source>
        <translation>%1 is too big to open</translation>
    </message>
    <message>
        <source>%1 cannot be opened</source>
        <translation>%1 cannot be opened</translation>
    </message>
    <message>
        <source>%1 is not an EDF(+) or BDF(+) file</source>
        <translation>%1 is not an EDF(+) or BDF(+) file</translation>
    </message>
    <message>
        <source>%1 cannot be opened: too many record files are open</source>
        <translation>%1 cannot be opened: too many record files are open</translation>
    </message>
    <message>
        <source>%1 could not be read</source>
        <translation>%1 could not be read</translation>
    </message>
    <message>
        <source>%1 is already open</source>
        <translation>%1 is already open</translation>
    </message>
    <message>
        <source>%1 cannot be opened (code %2)</source>
        <translation>%1 cannot be opened (code %2)</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 does not exist</translation>
    </message>
    <message>
        <source>%1 is open, but its header is damaged: %2</source>
        <translation>%1 is open, but its header is damaged: %2</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Sampling rate</source>
        <translation>Sampling rate</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Start time</translation>
    </message>
</context>
<context>
    <name>EDFWriter</name>
    <message>
        <source>the file could not be written</source>
        <translation>the file could not be written</translation>
    </message>
    <message>
        <source>the file could not be created</source>
        <translation>the file could not be created</translation>
    </message>
    <message>
        <source>too many record files are open</source>
        <translation>too many record files are open</translation>
    </message>
    <message>
        <source>the file is already open</source>
        <translation>the file is already open</translation>
    </message>
    <message>
        <source>too many channels for one file</source>
        <translation>too many channels for one file</translation>
    </message>
    <message>
        <source>a channel has no samples per second</source>
        <translation>a channel has no samples per second</translation>
    </message>
    <message>
        <source>a channel&apos;s physical minimum equals its maximum</source>
        <translation>a channel&apos;s physical minimum equals its maximum</translation>
    </message>
    <message>
        <source>one second of all channels is too big for a data record</source>
        <translation>one second of all channels is too big for a data record</translation>
    </message>
    <message>
        <source>the record library refused the file (code %1)</source>
        <translation>the record library refused the file (code %1)</translation>
    </message>
    <message>
        <source>the sampling rate must be at least 1 Hz</source>
        <translation>the sampling rate must be at least 1 Hz</translation>
    </message>
    <message>
        <source>the folder %1 could not be created</source>
        <translation>the folder %1 could not be created</translation>
    </message>
    <message>
        <source>%1 could not be created: %2</source>
        <translation>%1 could not be created: %2</translation>
    </message>
    <message>
        <source>%1: the header could not be written: %2</source>
        <translation>%1: the header could not be written: %2</translation>
    </message>
    <message>
        <source>writing second %1 of %2 failed: %3</source>
        <translation>writing second %1 of %2 failed: %3</translation>
    </message>
    <message>
        <source>the annotation &quot;%1&quot; was not stored: the file is not open</source>
        <translation>the annotation &quot;%1&quot; was not stored: the file is not open</translation>
    </message>
    <message>
        <source>the annotation of %1 bytes was not stored: at most %2 bytes fit</source>
        <translation>the annotation of %1 bytes was not stored: at most %2 bytes fit</translation>
    </message>
    <message>
        <source>the annotation &quot;%1&quot; was not stored</source>
        <translation>the annotation &quot;%1&quot; was not stored</translation>
    </message>
    <message>
        <source>the file holds no second of signal</source>
        <translation>the file holds no second of signal</translation>
    </message>
    <message>
        <source>%1 was deleted while recording</source>
        <translation>%1 was deleted while recording</translation>
    </message>
    <message>
        <source>the annotation journal of %1 was deleted while recording</source>
        <translation>the annotation journal of %1 was deleted while recording</translation>
    </message>
    <message>
        <source>%1 could not be written to the disk: %2</source>
        <translation>%1 could not be written to the disk: %2</translation>
    </message>
    <message>
        <source>finishing %1 failed: %2</source>
        <translation>finishing %1 failed: %2</translation>
    </message>
    <message>
        <source>the annotation &quot;%1&quot; was not stored: %2</source>
        <translation>the annotation &quot;%1&quot; was not stored: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) could not be stored in %1 yet: %2; its journal keeps them for the next start</source>
        <translation>
            <numerusform>%n annotation could not be stored in %1 yet: %2; its journal keeps it for the next start</numerusform>
            <numerusform>%n annotations could not be stored in %1 yet: %2; its journal keeps them for the next start</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) could not be stored in %1: %2</source>
        <translation>
            <numerusform>%n annotation could not be stored in %1: %2</numerusform>
            <numerusform>%n annotations could not be stored in %1: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>the annotation was not stored: it is empty or only blanks</source>
        <translation>the annotation was not stored: it is empty or only blanks</translation>
    </message>
    <message>
        <source>the annotation was not stored: it holds a NUL character</source>
        <translation>the annotation was not stored: it holds a NUL character</translation>
    </message>
</context>
<context>
    <name>BasePropertyView</name>
    <message>
        <source>Set default to</source>
        <translation>Set default to</translation>
    </message>
</context>
<context>
    <name>SubjectGender</name>
    <message>
        <source>Unspecified</source>
        <translation>Unspecified</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>Male</translation>
    </message>
</context>
<context>
    <name>ColorPickerButton</name>
    <message>
        <source>Click to choose color</source>
        <translation>Click to choose color</translation>
    </message>
    <message>
        <source>Choose color</source>
        <translation>Choose color</translation>
    </message>
</context>
<context>
    <name>EDFDataProvider</name>
    <message>
        <source>The record is shown unfiltered: a filtered copy needs a whole number of samples per second, and it has %1 Hz</source>
        <translation>The record is shown unfiltered: a filtered copy needs a whole number of samples per second, and it has %1 Hz</translation>
    </message>
    <message>
        <source>The record is shown unfiltered: a filtered copy needs one rate for all its signals</source>
        <translation>The record is shown unfiltered: a filtered copy needs one rate for all its signals</translation>
    </message>
    <message>
        <source>The record is shown unfiltered: a filtered copy needs records without gaps between them</source>
        <translation>The record is shown unfiltered: a filtered copy needs records without gaps between them</translation>
    </message>
</context>
<context>
    <name>EDFConverter</name>
    <message>
        <source>The record cannot be cut: a cut needs a whole number of samples per second, and it has %1 Hz</source>
        <translation>The record cannot be cut: a cut needs a whole number of samples per second, and it has %1 Hz</translation>
    </message>
    <message>
        <source>The record cannot be cut: a cut needs one rate for all the signals it keeps</source>
        <translation>The record cannot be cut: a cut needs one rate for all the signals it keeps</translation>
    </message>
</context>
<context>
    <name>TextDataFile</name>
    <message>
        <source>%1 cannot be opened.</source>
        <translation>%1 cannot be opened.</translation>
    </message>
    <message>
        <source>%1 names no sampling frequency.</source>
        <translation>%1 names no sampling frequency.</translation>
    </message>
    <message>
        <source>%1 is refused: %2 channels of %3 rows cannot fit in its %4 bytes.</source>
        <translation>%1 is refused: %2 channels of %3 rows cannot fit in its %4 bytes.</translation>
    </message>
    <message>
        <source>%1 is no table of samples: it needs a header, a line of channels and rows, each ended by CR LF.</source>
        <translation>%1 is no table of samples: it needs a header, a line of channels and rows, each ended by CR LF.</translation>
    </message>
    <message>
        <source>%1 holds more rows than can be read.</source>
        <translation>%1 holds more rows than can be read.</translation>
    </message>
    <message>
        <source>%1 holds no rows.</source>
        <translation>%1 holds no rows.</translation>
    </message>
    <message>
        <source>%1 names no channels.</source>
        <translation>%1 names no channels.</translation>
    </message>
</context>
<context>
    <name>BrantelCore</name>
    <message>
        <source>No record started: the device's rate of %1 Hz is not a whole number of hertz, which an EDF record cannot keep in time</source>
        <translation>No record started: the device's rate of %1 Hz is not a whole number of hertz, which an EDF record cannot keep in time</translation>
    </message>
    <message>
        <source>No record started: %1</source>
        <translation>No record started: %1</translation>
    </message>
    <message>
        <source>The unfiltered record is left out: %1</source>
        <translation>The unfiltered record is left out: %1</translation>
    </message>
    <message>
        <source>The annotation is not in the record: %1</source>
        <translation>The annotation is not in the record: %1</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 could not be written: %2</translation>
    </message>
</context>
<context>
    <name>Portal</name>
    <message>
        <source>Cannot open file for reading:</source>
        <translation>Cannot open file for reading:</translation>
    </message>
    <message>
        <source>Channel amount doesn't match other files:</source>
        <translation>Channel amount doesn't match other files:</translation>
    </message>
    <message>
        <source>Duration should be at least 10 seconds:</source>
        <translation>Duration should be at least 10 seconds:</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Sampling rate should be the same as in current device:</source>
        <translation>Sampling rate should be the same as in current device:</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>At least 2 states are required for recognition</source>
        <translation>At least 2 states are required for recognition</translation>
    </message>
    <message>
        <source>Press on a state circle to start recording</source>
        <translation>Press on a state circle to start recording</translation>
    </message>
    <message>
        <source>Cannot create training file sequence</source>
        <translation>Cannot create training file sequence</translation>
    </message>
</context>
<context>
    <name>AnnotationJournal</name>
    <message>
        <source>its journal could not be created: %1</source>
        <translation>its journal could not be created: %1</translation>
    </message>
    <message>
        <source>its journal could not be written: %1</source>
        <translation>its journal could not be written: %1</translation>
    </message>
    <message>
        <source>its journal could not be written</source>
        <translation>its journal could not be written</translation>
    </message>
</context>
<context>
    <name>ExperimentInfo</name>
    <message>
        <source>the disk has less than %1 MB free, which the record files keep</source>
        <translation>the disk has less than %1 MB free, which the record files keep</translation>
    </message>
</context>
<context>
    <name>UIHelper</name>
    <message>
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 already exists. Replace it?</translation>
    </message>
</context>
<context>
    <name>OTSettings</name>
    <message>
        <source>the damaged file in its place could not be set aside</source>
        <translation>the damaged file in its place could not be set aside</translation>
    </message>
</context>
</TS>
