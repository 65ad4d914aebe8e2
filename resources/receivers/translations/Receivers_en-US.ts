<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Receivers</name>
    <message>
        <source>Virtual</source>
        <translation>Virtual</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>Virtual devices</source>
        <translation>Virtual devices</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>LogOutput</source>
        <translation>Log the nodes' traffic</translation>
    </message>
    <message>
        <source>VirtualDevices</source>
        <translation>Virtual devices</translation>
    </message>
    <message>
        <source>SignalType</source>
        <translation>Signal type</translation>
    </message>
    <message>
        <source>GeneratorECGbpm</source>
        <translation>Heart rate</translation>
    </message>
    <message>
        <source>GeneratorECGHRV</source>
        <translation>Heart rate variability</translation>
    </message>
    <message>
        <source>GeneratorSamplingRate</source>
        <translation>Sampling rate</translation>
    </message>
    <message>
        <source>GeneratorBaseFrequency</source>
        <translation>Base frequency</translation>
    </message>
    <message>
        <source>GeneratorSecondFrequency</source>
        <translation>Second frequency</translation>
    </message>
    <message>
        <source>GeneratorAmplitude</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>GeneratorFrequencyIncrement</source>
        <translation>Frequency step per channel</translation>
    </message>
    <message>
        <source>WhiteNoiseAmplitude</source>
        <translation>White noise</translation>
    </message>
    <message>
        <source>Amplitude50Hz</source>
        <translation>50 Hz mains hum</translation>
    </message>
    <message>
        <source>GeneratorChannelNames</source>
        <translation>Channel names</translation>
    </message>
    <message>
        <source>EDFPath</source>
        <translation>EDF file to play back</translation>
    </message>
    <message>
        <source>bpm</source>
        <translation>bpm</translation>
    </message>
</context>
<context>
    <name>GeneratorType</name>
    <message>
        <source>Sine</source>
        <translation>Sine</translation>
    </message>
    <message>
        <source>Saw</source>
        <translation>Saw</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>Meander</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>DoubleSine</source>
        <translation>Two sines</translation>
    </message>
    <message>
        <source>ModulatedSine</source>
        <translation>Modulated sine</translation>
    </message>
    <message>
        <source>ECG</source>
        <translation>ECG</translation>
    </message>
</context>
<context>
    <name>GridSetsWidget</name>
    <message>
        <source>Set default value</source>
        <translation>Set default value</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>VoruReroUpdaterWidget</name>
    <message>
        <source>Grid nodes</source>
        <translation>Grid nodes</translation>
    </message>
    <message>
        <source>Open firmware file</source>
        <translation>Open firmware file</translation>
    </message>
    <message>
        <source>Firmware valid</source>
        <translation>Firmware valid</translation>
    </message>
    <message>
        <source>Flash devices</source>
        <translation>Flash devices</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Done!</translation>
    </message>
    <message>
        <source>Not flashed: %1</source>
        <translation>Not flashed: %1</translation>
    </message>
    <message>
        <source>VoruRero firmware (*.gnf)</source>
        <translation>VoruRero firmware (*.gnf)</translation>
    </message>
</context>
<context>
    <name>VoruReroFlasher</name>
    <message>
        <source>no answer for %1 s</source>
        <translation>no answer for %1 s</translation>
    </message>
    <message>
        <source>the flashing tool crashed</source>
        <translation>the flashing tool crashed</translation>
    </message>
    <message>
        <source>the flashing tool ended with code %1</source>
        <translation>the flashing tool ended with code %1</translation>
    </message>
    <message>
        <source>the flashing tool %1 does not start</source>
        <translation>the flashing tool %1 does not start</translation>
    </message>
</context>
<context>
    <name>FirmwareArchive</name>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>The file %1 does not exist.</translation>
    </message>
    <message>
        <source>%1 is not a firmware archive.</source>
        <translation>%1 is not a firmware archive.</translation>
    </message>
    <message>
        <source>No temporary folder to unpack %1 into.</source>
        <translation>No temporary folder to unpack %1 into.</translation>
    </message>
    <message>
        <source>%1 is damaged.</source>
        <translation>%1 is damaged.</translation>
    </message>
    <message>
        <source>%1 is refused: its image %2 is larger than the %3 bytes a node has for it.</source>
        <translation>%1 is refused: its image %2 is larger than the %3 bytes a node has for it.</translation>
    </message>
    <message>
        <source>%1 is damaged: its image %2 does not match its size and checksum.</source>
        <translation>%1 is damaged: its image %2 does not match its size and checksum.</translation>
    </message>
    <message>
        <source>%1 cannot be unpacked: %2 cannot be written.</source>
        <translation>%1 cannot be unpacked: %2 cannot be written.</translation>
    </message>
</context>
<context>
    <name>GridAnalyzer</name>
    <message>
        <source>Grid analyzer</source>
        <translation>Grid analyzer</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Stats/Settings</source>
        <translation>Stats/Settings</translation>
    </message>
    <message>
        <source>Read settings</source>
        <translation>Read settings</translation>
    </message>
    <message>
        <source>Set default settings</source>
        <translation>Set default settings</translation>
    </message>
    <message>
        <source>Send to this node</source>
        <translation>Send to this node</translation>
    </message>
    <message>
        <source>Send to every node</source>
        <translation>Send to every node</translation>
    </message>
    <message>
        <source>Device %1</source>
        <translation>Device %1</translation>
    </message>
    <message>
        <source>fps over 1s</source>
        <translation>fps over 1s</translation>
    </message>
    <message>
        <source>fps over 10s</source>
        <translation>fps over 10s</translation>
    </message>
    <message>
        <source>fps over 60s</source>
        <translation>fps over 60s</translation>
    </message>
    <message>
        <source>No devices to connect</source>
        <translation>No devices to connect</translation>
    </message>
    <message>
        <source>Should connect to:</source>
        <translation>Should connect to:</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>PORT</source>
        <translation>PORT</translation>
    </message>
</context>
<context>
    <name>Vori3r6Receiver</name>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp</translation>
    </message>
    <message>
        <source>Ping</source>
        <translation>Ping</translation>
    </message>
    <message>
        <source>Analyzer</source>
        <translation>Analyzer</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>Reconnect hard</source>
        <translation>Reconnect hard</translation>
    </message>
</context>
</TS>
