"""Reads a studio settings file with Python's XML parser and compares it with the documented defaults.

usage: settings_xml_check.py FILE [KEY=VALUE ...]   (each KEY=VALUE replaces one expected default)
Prints every difference and exits 1 when there is one.
"""
import math
import sys
import xml.etree.ElementTree as ET

# Every key of "Settings.xml" with its default as the file spells it: numbers, true/false, enumeration
# value names, points "low;high", texts.
DEFAULTS = {
    'Language': 'ru_RU', 'ColorTheme': 'System', 'ShowMaximized': 'true', 'FramelessWindow': 'true',
    'StartupBehaviorAction': 'Startup_ShowPreviousSession', 'Tabs': '', 'LastTab': '', 'LastUserGuid': '',
    'VideoRecordingQuality': 'LowQuality', 'Antialiasing': 'false', 'ExportBehavior': 'OnExportOpenFolder',
    'LastDataExportPath': '', 'LastDataExportFilter': '', 'ExportDataInterpolation': 'Bicubic',
    'CloseExportDialogOnSuccess': 'true', 'VisualYScale': 10, 'VisualXSeconds': 30, 'LastCamera': '',
    'UpdateServiceAddress': '',
    'ServerPort': 1336, 'ServerPort2': 2336,
    'ServerListenAddress': 'localhost', 'ServerAccessToken': '', 'ServerAllowedOrigins': '', 'ServerFileLimitMB': 512,
    'ServerIdleTimeoutSeconds': 30, 'ServerMaxConnections': 256, 'ServerBodyLimitMB': 16, 'ServerQueueLimitMB': 16,
    'EnableVirtualDevices': 'false', 'ShowLostPackets': 'false',
    'EEG_HPF': 2, 'EEG_LPF': 40, 'EEG_BSF': 50, 'EEG_BSF_Sequence': 'false',
    'SpectrumWindowSizeSeconds': 4, 'SpectrumWindowOverlapSeconds': 0.2, 'SpectrumHammingWindowPercent': 20,
    'EEGCustomMath': '', 'AlgsVisibleSeconds': 10, 'MeditationChannels': 'O1,O2',
    'MeditationLowThresholdHistory': 1000, 'MeditationTopThresholdHistory': 100, 'MeditationSmoothing': 16,
    'MeditationLimitTo100': 'true', 'MeditationMinFrequency': 8, 'MeditationMaxFrequency': 14,
    'ConcentrationChannels': 'F3,F4,Fp1,Fp2', 'ConcentrationLowThresholdHistory': 1000,
    'ConcentrationTopThresholdHistory': 100, 'ConcentrationSmoothing': 16, 'ConcentrationLimitTo100': 'true',
    'ConcentrationMinFrequency': 14, 'ConcentrationMaxFrequency': 35,
    'ECG_HPF': 0.1, 'ECG_LPF': 0, 'ECG_BSF': 50, 'ECG_BSF_Sequence': 'false',
    'PPG_HPF': 0.05, 'PPG_LPF': 15, 'PPG_BSF': 50, 'GSR_HPF': 0.05, 'GSR_LPF': 15, 'GSR_BSF': 50,
    'Resp_HPF': 0.05, 'Resp_LPF': 15, 'Resp_BSF': 50, 'EMG_HPF': 2, 'EMG_LPF': 0, 'EMG_BSF': 0,
    'EEMG_SavitskyGolay': 100, 'EMG_LedFeedback': 'false', 'EMGUseConstant': 'false', 'EMGMinFilter': 'true',
    'EnvelopedEMG': 'true', 'ShowEMGFilled': 'true', 'EMGLineThickness': 1, 'ShowAccData': 'true',
    'VisualAccYScale': 20, 'VisualGyroYScale': 0.5, 'SyncAnnotation': 'true',
    'PoincareAutoscale': 'true', 'PoincareMinBpm': 0, 'PoincareMaxBpm': 600, 'DimensionRR': 'BPM',
    'ECGxMMPerSecond': 50, 'ECGyUVPerMM': 50, 'ExportFormatListName': 'ExportList_Filename',
    'ExportRRFormat': 'XLSX', 'ECGTemplate': 'Human',
    'RodentVLF': (0.15, 0.32), 'RodentLF': (0.32, 0.9), 'RodentHF': (0.9, 3.5), 'RodentUHF': (3.5, 10),
    'RodentTP': (0.15, 3.5), 'HumanVLF': (0.003, 0.04), 'HumanLF': (0.04, 0.15), 'HumanHF': (0.15, 0.4),
    'HumanUHF': (0.4, 10), 'HumanTP': (0.003, 0.4),
    'LX2_Frequency': 'LX2_Frequency_250Hz', 'EmgKora_Frequency': 'EmgKora_Frequency_1000Hz',
    'EmsKora_eEMG_AveragingWindow': 100, 'EmgKora_AccelerometerRange': 'ExG_Accelerometer_pm2',
    'EmgKora_GyroRange': 'ExG_Gyro_pm1000', 'EcgKora_Frequency': 'EcgKora_Frequency_1000Hz',
    'EcgKora_AccelerometerRange': 'ExG_Accelerometer_pm2', 'ShowRSSI': 'false',
    'ArdenaUseLatestFirmwareOptions': 'false', 'LumbrixKey': '0921F9CDF7FF11BBA9EE3471D70C307B',
    'ExGKoraKey': 'FF7FAE7CFA4A6881BFA458F0C302C6EB', 'SelectedSubject': '',
}


def parse_expected(key, text):
    old = DEFAULTS[key]
    if isinstance(old, tuple):
        a, b = text.split(';')
        return (float(a), float(b))
    if isinstance(old, (int, float)):
        return float(text)
    return text


def same(expected, text):
    if isinstance(expected, tuple):
        parts = text.split(';')
        return len(parts) == 2 and all(math.isclose(float(p), e, rel_tol=1e-12, abs_tol=1e-12)
                                       for p, e in zip(parts, expected))
    if isinstance(expected, (int, float)):
        try:
            return math.isclose(float(text), expected, rel_tol=1e-12, abs_tol=1e-12)
        except ValueError:
            return False
    return text == expected


def main():
    path = sys.argv[1]
    expected = dict(DEFAULTS)
    for arg in sys.argv[2:]:
        key, _, value = arg.partition('=')
        expected[key] = parse_expected(key, value)
    root = ET.parse(path).getroot()
    problems = []
    if root.tag != 'SigmoraSettings':
        problems.append('root element is %r' % root.tag)
    found = {}
    for child in root:
        if child.tag in found:
            problems.append('%s appears twice' % child.tag)
        found[child.tag] = child.text or ''
    for key, value in expected.items():
        if key not in found:
            problems.append('%s is missing' % key)
        elif not same(value, found[key]):
            problems.append('%s is %r, expected %r' % (key, found[key], value))
    for key in found:
        if key not in expected:
            problems.append('%s is not a studio key' % key)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
